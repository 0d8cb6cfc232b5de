#include "platform/browser_engine_processes.h"

#include "platform/posix/file_descriptor.h"

#include <dirent.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <memory>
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
constexpr std::string_view kNetworkProcessName = "WebKitNetworkPr";
bool IsBrowserEngineProcess(std::string_view name) {
  return name == "WebKitWebProces" || name == kNetworkProcessName || name == "WebKitGPUProces" ||
         name == "bwrap" || name == "xdg-dbus-proxy";
}
// Only the network process keeps the profile's data (storage, cookies, caches); the others
// hold no file of it. A large web process may take a while to be torn down on a busy machine.
bool KeepsProfileData(std::string_view name) { return name == kNetworkProcessName; }

struct RunningProcess {
  pid_t pid;
  pid_t parent;
  std::string name;
};

// Every running process (zombies left out). A process's status line reads
// "pid (name) state parent-pid ..."; the name may hold spaces and parentheses.
std::vector<RunningProcess> RunningProcesses() {
  std::vector<RunningProcess> running;
  const std::unique_ptr<DIR, int (*)(DIR*)> processes(opendir("/proc"), closedir);
  if (!processes) return running;
  while (const dirent* entry = readdir(processes.get())) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    std::string status;
    std::getline(std::ifstream(std::string("/proc/") + entry->d_name + "/stat"), status);
    const auto open = status.find('(');
    const auto close = status.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(status.c_str() + close + 1, " %c %ld", &state, &parent) != 2 || state == 'Z') continue;
    running.push_back({static_cast<pid_t>(pid), static_cast<pid_t>(parent), status.substr(open + 1, close - open - 1)});
  }
  return running;
}

struct EngineProcess {
  pid_t pid;
  bool keepsProfileData;
};

// The processes this program started, and theirs, down the whole tree, whose name is the
// engine's: inside the sandbox the engine's processes are the launcher's children.
std::vector<EngineProcess> BrowserEngineDescendants() {
  const std::vector<RunningProcess> running = RunningProcesses();
  std::vector<EngineProcess> engine;
  std::vector<pid_t> parents{getpid()};
  for (std::size_t next = 0; next < parents.size(); ++next) {
    for (const RunningProcess& process : running) {
      if (process.parent != parents[next]) continue;
      parents.push_back(process.pid);
      if (IsBrowserEngineProcess(process.name)) engine.push_back({process.pid, KeepsProfileData(process.name)});
    }
  }
  return engine;
}

// Through the system calls themselves: this C library's header declares its wrappers without
// C linkage.
int OpenProcess(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }
int Kill(const FileDescriptor& process) { return static_cast<int>(syscall(SYS_pidfd_send_signal, process.Get(), SIGKILL, nullptr, 0)); }

}  // namespace

bool EndBrowserEngineProcesses(std::chrono::milliseconds limit) {
  // Each process is held by a descriptor of its own from here on, so that a number the
  // system hands out again after its end can never be hit.
  std::vector<FileDescriptor> ending;
  std::vector<FileDescriptor> others;
  for (const EngineProcess& found : BrowserEngineDescendants()) {
    FileDescriptor process(OpenProcess(found.pid));
    if (!process.IsOpen()) continue;  // ended meanwhile
    // A killed process may still finish the system call it is in: one that writes into the
    // profile is waited for.
    (found.keepsProfileData ? ending : others).push_back(std::move(process));
  }
  // All are held before any is killed: a killed launcher takes the processes of its sandbox
  // with it, which must still be found waiting then.
  for (const FileDescriptor& process : others) Kill(process);
  std::erase_if(ending, [](const FileDescriptor& process) { return Kill(process) != 0 && errno == ESRCH; });
  // A process's descriptor becomes readable when it has ended.
  std::vector<pollfd> waits;
  for (const FileDescriptor& process : ending) waits.push_back({process.Get(), POLLIN, 0});
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!waits.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int ready = poll(waits.data(), waits.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return false;
    std::erase_if(waits, [](const pollfd& wait) { return wait.revents != 0; });
  }
  return true;
}

}  // namespace platform
