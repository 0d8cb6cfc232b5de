#include "platform/browser_engine_processes.h"

#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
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
class StandInProcess {
 public:
  StandInProcess(const std::filesystem::path& folder, const std::string& name) {
    const auto executable = folder / name;
    std::filesystem::copy_file("/bin/sleep", executable);
    std::string path = executable.string(), seconds = "60";
    char* arguments[] = {path.data(), seconds.data(), nullptr};
    if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, arguments, environ) != 0) pid_ = -1;
    named_ = pid_ > 0 && WaitForName(name.substr(0, 15));
  }
  ~StandInProcess() {
    if (pid_ > 0 && !collected_) {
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
    int status = 0;
    collected_ = waitpid(pid_, &status, 0) == pid_;
    return collected_ && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
  }
  // Has ended by now (left for WasKilled to collect).
  bool HasEnded() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
  }
  // Waits for its end (it was killed, or this never returns: the test's time-out says so).
  bool WasKilled() {
    int status = 0;
    collected_ = waitpid(pid_, &status, 0) == pid_;
    return collected_ && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  // The spawn returns once the child has begun to load the executable, and the kernel renames
  // the process only a little later: until then it bears this test's name.
  bool WaitForName(const std::string& name) const {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    const std::string comm = "/proc/" + std::to_string(pid_) + "/comm";
    std::string current;
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream file(comm);
      if (std::getline(file, current) && current == name) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  pid_t pid_ = -1;
  bool named_ = false;
  bool collected_ = false;
};

struct ChildCase {
  const char* name;
  const char* executable;
  bool ended;
  bool endedOnReturn;  // the one writing into the profile is waited for
};

void PrintTo(const ChildCase& child, std::ostream* out) { *out << child.name; }

class EndingTheEngine : public testing::TestWithParam<ChildCase> {};

TEST_P(EndingTheEngine, EndsTheEngineProcessesOnlyAndWaitsForTheNetworkProcess) {
  const TemporaryFolder folder("quelvo-engine-");
  StandInProcess child(folder.Path(), GetParam().executable);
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
    testing::Values(ChildCase{"NetworkProcess", "WebKitNetworkProcess", true, true},
                    ChildCase{"WebProcess", "WebKitWebProcess", true, false},
                    ChildCase{"GPUProcess", "WebKitGPUProcess", true, false},
                    ChildCase{"AnotherProgram", "sleep", false, false},
                    ChildCase{"AProgramNamedAlike", "WebKitchen", false, false}),
    [](const testing::TestParamInfo<ChildCase>& info) { return info.param.name; });

}  // namespace
