#include "platform/browser_engine_processes.h"

#include "platform/posix/file_descriptor.h"

#include <dirent.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// The engine's processes are named after their executables: WebKitWebProcess,
// WebKitNetworkProcess, WebKitGPUProcess, of which the kernel keeps the first 15 characters.
// The engine starts them inside its sandbox, through the sandbox launcher (bwrap, itself two
// processes deep: the second one heads the sandbox's process namespace), with the filtering
// D-Bus proxy beside them (xdg-dbus-proxy): those are the engine's too.
bool IsBrowserEngineProcess(std::string_view name) {
  return name == "WebKitWebProces" || name == "WebKitNetworkPr" || name == "WebKitGPUProces" || name == "bwrap" ||
         name == "xdg-dbus-proxy";
}

// A process, told apart from a later one that the system gives the same number.
struct ProcessIdentity {
  pid_t pid;
  unsigned long long started;  // in clock ticks after the system's start

  bool operator==(const ProcessIdentity&) const = default;
};

struct ProcessStatus {
  ProcessIdentity identity;
  pid_t parent;
  std::string name;
};

// The process `pid` as the system describes it now. Its status line reads
// "pid (name) state parent-pid ... start-time ..."; the name may hold spaces and parentheses.
// A zombie is described too: a process whose first thread has ended reads as one while its
// other threads still run.
std::optional<ProcessStatus> StatusOf(const std::string& pid) {
  std::string status;
  std::getline(std::ifstream("/proc/" + pid + "/stat"), status);
  const auto open = status.find('(');
  const auto close = status.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  char state = 0;
  long parent = 0;
  unsigned long long started = 0;
  // The state, the parent, seventeen fields more, then the start time.
  if (std::sscanf(status.c_str() + close + 1,
                  " %c %ld %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu", &state, &parent,
                  &started) != 3)
    return std::nullopt;
  return ProcessStatus{{static_cast<pid_t>(std::atol(pid.c_str())), started}, static_cast<pid_t>(parent),
                       status.substr(open + 1, close - open - 1)};
}

std::vector<ProcessStatus> AllProcesses() {
  std::vector<ProcessStatus> all;
  const std::unique_ptr<DIR, int (*)(DIR*)> processes(opendir("/proc"), closedir);
  if (!processes) return all;
  while (const dirent* entry = readdir(processes.get())) {
    char* end = nullptr;
    if (std::strtol(entry->d_name, &end, 10) <= 0 || *end != '\0') continue;
    if (auto status = StatusOf(entry->d_name)) all.push_back(std::move(*status));
  }
  return all;
}

// The processes this program started, and theirs, down the whole tree, whose name is the
// engine's: inside the sandbox the engine's processes are the launcher's children.
std::vector<ProcessIdentity> BrowserEngineDescendants() {
  const std::vector<ProcessStatus> all = AllProcesses();
  std::vector<ProcessIdentity> engine;
  std::vector<pid_t> parents{getpid()};
  for (std::size_t next = 0; next < parents.size(); ++next) {
    for (const ProcessStatus& process : all) {
      if (process.parent != parents[next]) continue;
      parents.push_back(process.identity.pid);
      if (IsBrowserEngineProcess(process.name)) engine.push_back(process.identity);
    }
  }
  return engine;
}

// Through the system calls themselves: this C library's header declares its wrappers without
// C linkage.
int OpenProcess(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }
int Kill(const FileDescriptor& process) { return static_cast<int>(syscall(SYS_pidfd_send_signal, process.Get(), SIGKILL, nullptr, 0)); }

// A descriptor that holds the process `identity` for good, or none when it has gone (and its
// number may have been given to another process).
FileDescriptor Hold(const ProcessIdentity& identity) {
  FileDescriptor process(OpenProcess(identity.pid));
  const auto now = StatusOf(std::to_string(identity.pid));
  if (!now || now->identity != identity) return FileDescriptor(-1);
  return process;
}

// Kills the engine's processes found now, but for those in `ended`, and waits until they have
// ended or `deadline` has come; adds them to `ended`. False when it found none; `allEnded` then
// tells whether they all ended in time.
bool EndThoseFoundNow(std::chrono::steady_clock::time_point deadline, std::vector<ProcessIdentity>& ended,
                      bool& allEnded) {
  // All are held before any is killed: a killed launcher takes the processes of its sandbox
  // with it, which must still be found waiting then.
  std::vector<FileDescriptor> ending;
  for (const ProcessIdentity& found : BrowserEngineDescendants()) {
    // One that has ended stays listed until its parent collects it.
    if (std::ranges::find(ended, found) != ended.end()) continue;
    FileDescriptor process = Hold(found);
    if (!process.IsOpen()) continue;
    ending.push_back(std::move(process));
    ended.push_back(found);
  }
  if (ending.empty()) return false;
  for (const FileDescriptor& process : ending) Kill(process);
  // A process's descriptor becomes readable once the last of its threads has ended. A killed
  // thread still finishes the system call it is in, and that may be a write into the profile.
  std::vector<pollfd> waits;
  for (const FileDescriptor& process : ending) waits.push_back({process.Get(), POLLIN, 0});
  allEnded = false;
  while (!waits.empty()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    if (poll(waits.data(), waits.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) return true;
    std::erase_if(waits, [](const pollfd& wait) { return wait.revents != 0; });
  }
  allEnded = true;
  return true;
}

}  // namespace

bool EndBrowserEngineProcesses(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Looked for again once those found have ended, until none is left: one started while they
  // were ending is met the next time.
  std::vector<ProcessIdentity> ended;
  bool allEnded = true;
  while (EndThoseFoundNow(deadline, ended, allEnded))
    if (!allEnded) return false;
  return true;
}

}  // namespace platform
