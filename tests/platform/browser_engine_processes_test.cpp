#include "platform/browser_engine_processes.h"

#include "platform/posix/file_descriptor.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// A long sleep started under the name of one of the engine's executables (the kernel names a
// process after its executable): a stand-in for the engine's processes, which need a display.
// Started by this test directly, or by a launcher of its own (a shell) as the engine's sandbox
// launcher starts them: the launcher then tells how its child ended.
class StandInProcess {
 public:
  StandInProcess(const std::filesystem::path& folder, const std::string& name, const std::string& launcher) {
    const auto executable = folder / name;
    std::filesystem::copy_file("/bin/sleep", executable);
    std::string path = executable.string(), seconds = "60";
    if (launcher.empty()) {
      char* arguments[] = {path.data(), seconds.data(), nullptr};
      if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, arguments, environ) != 0) pid_ = -1;
      named_ = pid_ > 0 && WaitForName(pid_, name.substr(0, 15));
      return;
    }
    const auto shell = folder / launcher;
    std::filesystem::copy_file("/bin/sh", shell);
    ending_ = folder / "ending";
    std::string shellPath = shell.string(), option = "-c", endingPath = ending_.string();
    std::string script = "\"$0\" 60; echo $? >\"$1.new\"; mv \"$1.new\" \"$1\"; exec sleep 60";
    char* arguments[] = {shellPath.data(), option.data(), script.data(), path.data(), endingPath.data(), nullptr};
    if (posix_spawn(&launcherPid_, shellPath.c_str(), nullptr, nullptr, arguments, environ) != 0) return;
    pid_ = ChildOf(launcherPid_);
    named_ = pid_ > 0 && WaitForName(pid_, name.substr(0, 15));
    // Held from here on, so that its end shows before the launcher has collected it.
    if (named_) grandchild_ = platform::FileDescriptor(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
    named_ = named_ && grandchild_.IsOpen();
  }
  ~StandInProcess() {
    if (launcherPid_ > 0) {
      if (!collected_) kill(pid_, SIGKILL);
      kill(launcherPid_, SIGKILL);
      waitpid(launcherPid_, nullptr, 0);
    } else if (pid_ > 0 && !collected_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  StandInProcess(const StandInProcess&) = delete;
  StandInProcess& operator=(const StandInProcess&) = delete;

  // Runs under its name.
  bool Started() const { return named_; }
  // Ends it with a signal of this test's own and waits: a kill sent to it earlier would have
  // ended it first, as the kernel drops every signal after a kill.
  bool WasLeftAlone() {
    kill(pid_, SIGTERM);
    return EndingSignal() == SIGTERM;
  }
  // Has ended by now (left for WasKilled to collect).
  bool HasEnded() const {
    if (launcherPid_ > 0) {
      pollfd ended{grandchild_.Get(), POLLIN, 0};
      return poll(&ended, 1, 0) == 1;
    }
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
  }
  // Waits for its end (it was killed, or this never returns: the test's time-out says so).
  bool WasKilled() { return EndingSignal() == SIGKILL; }

 private:
  // The signal that ended it, once it has ended; 0 for any other end.
  int EndingSignal() {
    if (launcherPid_ > 0) {
      while (!std::filesystem::exists(ending_)) std::this_thread::sleep_for(1ms);
      collected_ = true;
      int status = 0;
      std::ifstream(ending_) >> status;
      return status > 128 ? status - 128 : 0;
    }
    int status = 0;
    collected_ = waitpid(pid_, &status, 0) == pid_;
    return collected_ && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

  // The launcher's child, once it has one.
  static pid_t ChildOf(pid_t parent) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    const std::string children = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
    while (std::chrono::steady_clock::now() < deadline) {
      pid_t child = 0;
      if (std::ifstream(children) >> child) return child;
      std::this_thread::sleep_for(1ms);
    }
    return -1;
  }

  // The spawn returns once the child has begun to load the executable, and the kernel renames
  // the process only a little later: until then it bears its parent's name.
  static bool WaitForName(pid_t pid, const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    const std::string comm = "/proc/" + std::to_string(pid) + "/comm";
    std::string current;
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream file(comm);
      if (std::getline(file, current) && current == name) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  pid_t pid_ = -1;
  pid_t launcherPid_ = -1;
  platform::FileDescriptor grandchild_{-1};
  std::filesystem::path ending_;
  bool named_ = false;
  bool collected_ = false;
};

struct ChildCase {
  const char* name;
  const char* executable;
  const char* launcher;  // empty: started by the program itself
  bool ended;
  bool endedOnReturn;  // the one writing into the profile is waited for
};

void PrintTo(const ChildCase& child, std::ostream* out) { *out << child.name; }

class EndingTheEngine : public testing::TestWithParam<ChildCase> {};

TEST_P(EndingTheEngine, EndsTheEngineProcessesOnlyAndWaitsForTheNetworkProcess) {
  const TemporaryFolder folder("quelvo-engine-");
  StandInProcess child(folder.Path(), GetParam().executable, GetParam().launcher);
  ASSERT_TRUE(child.Started());
  EXPECT_TRUE(platform::EndBrowserEngineProcesses(10s));
  if (GetParam().endedOnReturn) {
    EXPECT_TRUE(child.HasEnded());
  }
  if (GetParam().ended)
    EXPECT_TRUE(child.WasKilled());
  else
    EXPECT_TRUE(child.WasLeftAlone());
}

INSTANTIATE_TEST_SUITE_P(
    Children, EndingTheEngine,
    testing::Values(ChildCase{"NetworkProcess", "WebKitNetworkProcess", "", true, true},
                    ChildCase{"WebProcess", "WebKitWebProcess", "", true, false},
                    ChildCase{"GPUProcess", "WebKitGPUProcess", "", true, false},
                    ChildCase{"SandboxLauncher", "bwrap", "", true, false},
                    ChildCase{"SandboxDBusProxy", "xdg-dbus-proxy", "", true, false},
                    ChildCase{"NetworkProcessInTheSandbox", "WebKitNetworkProcess", "launcher", true, true},
                    ChildCase{"WebProcessInTheSandbox", "WebKitWebProcess", "launcher", true, false},
                    ChildCase{"AnotherProgram", "sleep", "", false, false},
                    ChildCase{"AnotherProgramsChild", "sleep", "launcher", false, false},
                    ChildCase{"AProgramNamedAlike", "WebKitchen", "", false, false}),
    [](const testing::TestParamInfo<ChildCase>& info) { return info.param.name; });

}  // namespace
