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
constexpr std::string_view kNetworkProcessName = "WebKitNetworkPr";
bool IsBrowserEngineProcess(std::string_view name) {
  return name == "WebKitWebProces" || name == kNetworkProcessName || name == "WebKitGPUProces";
}
// Only the network process keeps the profile's data (storage, cookies, caches); the others
// hold no file of it. A large web process may take a while to be torn down on a busy machine.
bool KeepsProfileData(std::string_view name) { return name == kNetworkProcessName; }

struct EngineProcess {
  pid_t pid;
  bool keepsProfileData;
};

// The processes this program started whose name is the engine's. A process's status line
// reads "pid (name) state parent-pid ..."; the name may hold spaces and parentheses.
std::vector<EngineProcess> BrowserEngineChildren() {
  std::vector<EngineProcess> children;
  const std::unique_ptr<DIR, int (*)(DIR*)> processes(opendir("/proc"), closedir);
  if (!processes) return children;
  const pid_t self = getpid();
  while (const dirent* entry = readdir(processes.get())) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    std::string status;
    std::getline(std::ifstream(std::string("/proc/") + entry->d_name + "/stat"), status);
    const auto open = status.find('(');
    const auto close = status.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    const std::string_view name = std::string_view(status).substr(open + 1, close - open - 1);
    char state = 0;
    long parent = 0;
    if (std::sscanf(status.c_str() + close + 1, " %c %ld", &state, &parent) != 2) continue;
    if (parent == self && state != 'Z' && IsBrowserEngineProcess(name))
      children.push_back({static_cast<pid_t>(pid), KeepsProfileData(name)});
  }
  return children;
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
  for (const EngineProcess& child : BrowserEngineChildren()) {
    FileDescriptor process(OpenProcess(child.pid));
    if (!process.IsOpen()) continue;  // ended meanwhile
    // A killed process may still finish the system call it is in: one that writes into the
    // profile is waited for.
    if (Kill(process) != 0 && errno == ESRCH) continue;
    if (child.keepsProfileData) ending.push_back(std::move(process));
  }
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
