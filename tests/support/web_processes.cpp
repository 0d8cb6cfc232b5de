#include "web_processes.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Process {
  pid_t pid;
  pid_t parent;
  std::string command;
};

std::vector<Process> RunningProcesses() {
  std::vector<Process> running;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream statFile(entry.path() / "stat");
    std::string stat;
    if (!std::getline(statFile, stat)) continue;
    // "pid (command) state ppid ...": the command may hold blanks and parentheses.
    const auto open = stat.find('(');
    const auto close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (state != 'Z') running.push_back({std::stoi(name), parent, stat.substr(open + 1, close - open - 1)});
  }
  return running;
}

}  // namespace

std::vector<pid_t> EngineProcessesOfThisProgram(std::string_view name) {
  // Started by the engine directly, or inside its sandbox by the launcher (two levels deep).
  const std::vector<Process> running = RunningProcesses();
  std::vector<pid_t> descendants{getpid()};
  std::vector<pid_t> found;
  for (std::size_t next = 0; next < descendants.size(); ++next) {
    for (const Process& process : running) {
      if (process.parent != descendants[next]) continue;
      descendants.push_back(process.pid);
      if (process.command == name) found.push_back(process.pid);
    }
  }
  return found;
}

std::vector<pid_t> WebProcessesOfThisProgram() { return EngineProcessesOfThisProgram("WebKitWebProces"); }

double StartedSinceBoot(pid_t pid) {
  std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(statFile, stat)) return -1;
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  // Field 22 (starttime) is the 20th after the command.
  std::istringstream rest(stat.substr(close + 1));
  std::string field;
  for (int i = 0; i < 20 && rest >> field; ++i) {
  }
  return rest ? std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK)) : -1;
}

double NowSinceBoot() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

unsigned KillWebProcesses() {
  unsigned killed = 0;
  for (pid_t pid : WebProcessesOfThisProgram())
    if (kill(pid, SIGKILL) == 0) ++killed;
  return killed;
}
