/*
 * Finds the engine's processes among this process's descendants, times them on the boot clock and
 * kills them.
 */
#include "web_processes.h"

#include "platform/process_table.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

std::vector<pid_t> EngineProcessesOfThisProgram(std::string_view name) {
  // Started by the engine directly, or inside its sandbox by the launcher (two levels deep).
  std::vector<pid_t> found;
  // An ended process stays listed as a zombie until it is reaped, so it is skipped.
  for (const platform::ProcessStatus& process : platform::DescendantsNamed(getpid(), {name}))
    if (!process.zombie) found.push_back(process.identity.pid);
  return found;
}

// The kernel keeps 15 characters of a name.
std::vector<pid_t> WebProcessesOfThisProgram() { return EngineProcessesOfThisProgram("WebKitWebProces"); }

double StartedSinceBoot(pid_t pid) {
  const auto status = platform::StatusOfProcess(pid);
  // At 100 ticks per second, 12345 ticks give 123.45 seconds.
  return status ? static_cast<double>(status->identity.started) / static_cast<double>(sysconf(_SC_CLK_TCK)) : -1;
}

double NowSinceBoot() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

unsigned KillWebProcesses() {
  unsigned killed = 0;
  // Counts only the signals that kill accepted.
  for (pid_t pid : WebProcessesOfThisProgram())
    if (kill(pid, SIGKILL) == 0) ++killed;
  return killed;
}
