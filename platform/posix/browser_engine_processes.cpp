#include "platform/browser_engine_processes.h"

#include "platform/posix/file_descriptor.h"
#include "platform/process_table.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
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
const std::vector<std::string_view> kBrowserEngineProcessNames{"WebKitWebProces", "WebKitNetworkPr",
                                                                 "WebKitGPUProces", "bwrap", "xdg-dbus-proxy"};

// The processes this program started, and theirs, down the whole tree, whose name is the
// engine's: inside the sandbox the engine's processes are the launcher's children. A zombie is
// listed too: a process whose first thread has ended reads as one while its other threads run.
std::vector<ProcessIdentity> BrowserEngineDescendants() {
  std::vector<ProcessIdentity> engine;
  for (const ProcessStatus& process : DescendantsNamed(getpid(), kBrowserEngineProcessNames))
    engine.push_back(process.identity);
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
  const auto now = StatusOfProcess(identity.pid);
  if (!now || now->identity != identity) return FileDescriptor(-1);
  return process;
}

enum class Round { NoneLeft, AllEnded, OutOfTime };

// Kills the engine's processes found now, but for those in `ended`, and waits until they have
// ended or `deadline` has come; adds them to `ended`.
Round EndThoseFoundNow(std::chrono::steady_clock::time_point deadline, std::vector<ProcessIdentity>& ended) {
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
  if (ending.empty()) return Round::NoneLeft;
  for (const FileDescriptor& process : ending) Kill(process);
  // A process's descriptor becomes readable once the last of its threads has ended. A killed
  // thread still finishes the system call it is in, and that may be a write into the profile.
  std::vector<pollfd> waits;
  for (const FileDescriptor& process : ending) waits.push_back({process.Get(), POLLIN, 0});
  while (!waits.empty()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Round::OutOfTime;
    if (poll(waits.data(), waits.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) return Round::OutOfTime;
    std::erase_if(waits, [](const pollfd& wait) { return wait.revents != 0; });
  }
  return Round::AllEnded;
}

}  // namespace

bool EndBrowserEngineProcesses(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Looked for again once those found have ended, until none is left: one started while they
  // were ending is met the next time.
  std::vector<ProcessIdentity> ended;
  for (;;) {
    switch (EndThoseFoundNow(deadline, ended)) {
      case Round::NoneLeft: return true;
      case Round::OutOfTime: return false;
      case Round::AllEnded: break;
    }
  }
}

}  // namespace platform
