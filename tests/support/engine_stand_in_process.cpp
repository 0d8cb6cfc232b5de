#include "engine_stand_in_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The launcher's child, once it has one.
pid_t ChildOf(pid_t parent) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  const std::string children = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
  while (std::chrono::steady_clock::now() < deadline) {
    pid_t child = 0;
    // The kernel's list of child pids is empty until the shell has forked; extraction then fails
    // and the loop tries again.
    if (std::ifstream(children) >> child) return child;
    std::this_thread::sleep_for(1ms);
  }
  return -1;
}

// The spawn returns once the child has begun to load the executable, and the kernel renames the
// process only a little later: until then it bears its parent's name.
bool WaitForName(pid_t pid, const std::string& name) {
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

// Once its first thread has ended the system lists the process as a zombie.
bool WaitForTheFirstThreadsEnd(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  while (std::chrono::steady_clock::now() < deadline) {
    std::string status;
    std::getline(std::ifstream(stat), status);
    // The process name stands in parentheses and may itself contain a parenthesis or spaces, so
    // the state is looked for after the last one: "12 (a) b) Z 1" still yields Z.
    const auto close = status.rfind(')');
    if (close != std::string::npos && status.compare(close, 4, ") Z ") == 0) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

}  // namespace

EngineStandIn::EngineStandIn(const std::filesystem::path& folder, const std::string& name, const Options& options) {
  const auto executable = folder / name;
  std::filesystem::copy_file(QUELVO_ENGINE_STAND_IN, executable);
  std::vector<std::string> arguments{executable.string()};
  if (!options.writesInto.empty()) arguments.insert(arguments.end(), {"--writes-into", options.writesInto.string()});
  if (options.firstThreadEnds) arguments.push_back("--first-thread-ends");

  if (options.launcher.empty()) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  } else {
    const auto shell = folder / options.launcher;
    std::filesystem::copy_file("/bin/sh", shell);
    ending_ = folder / "ending";
    std::vector<std::string> shellArguments{shell.string(), "-c",
                                            "\"$0\" \"$@\"; echo $? >\"$ENDING.new\"; mv \"$ENDING.new\" \"$ENDING\"; "
                                            "exec sleep 60"};
    shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : shellArguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string endingVariable = "ENDING=" + ending_.string();
    std::vector<char*> environment{endingVariable.data()};
    for (char** variable = environ; *variable != nullptr; ++variable) environment.push_back(*variable);
    environment.push_back(nullptr);
    if (posix_spawn(&launcherPid_, argv[0], nullptr, nullptr, argv.data(), environment.data()) != 0) return;
    pid_ = ChildOf(launcherPid_);
  }
  // The kernel keeps at most 15 characters of a process name, so a longer one is compared by its
  // first 15.
  named_ = pid_ > 0 && WaitForName(pid_, name.substr(0, 15)) && (!options.firstThreadEnds || WaitForTheFirstThreadsEnd(pid_));
  // Held from here on, so that its end shows before anyone has collected it.
  if (named_) process_ = platform::FileDescriptor(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
  named_ = named_ && process_.IsOpen();
}

EngineStandIn::~EngineStandIn() {
  if (launcherPid_ > 0) {
    // Once collected, the pid may belong to another process and must not be signalled.
    if (!collected_ && pid_ > 0) kill(pid_, SIGKILL);
    kill(launcherPid_, SIGKILL);
    waitpid(launcherPid_, nullptr, 0);
  } else if (pid_ > 0 && !collected_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool EngineStandIn::WasLeftAlone() {
  kill(pid_, SIGTERM);
  return EndingSignal() == SIGTERM;
}

bool EngineStandIn::HasEnded() const {
  pollfd ended{process_.Get(), POLLIN, 0};
  // A pidfd becomes readable when the whole process has ended, not just its first thread; the zero
  // time-out makes this a look, not a wait.
  return poll(&ended, 1, 0) == 1;
}

bool EngineStandIn::WasKilled() { return EndingSignal() == SIGKILL; }

int EngineStandIn::EndingSignal() {
  if (launcherPid_ > 0) {
    while (!std::filesystem::exists(ending_)) std::this_thread::sleep_for(1ms);
    collected_ = true;
    int status = 0;
    std::ifstream(ending_) >> status;
    // The shell reports a death by signal as 128 plus its number: 137 gives 9 (SIGKILL), 143 gives
    // 15 (SIGTERM).
    return status > 128 ? status - 128 : 0;
  }
  int status = 0;
  collected_ = waitpid(pid_, &status, 0) == pid_;
  return collected_ && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}
