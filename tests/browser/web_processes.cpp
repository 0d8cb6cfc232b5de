/*
 * Looks through /proc for web processes whose parent is this process, and ends them with SIGKILL.
 */
#include "web_processes.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

std::vector<pid_t> WebProcessesOfThisProgram() {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream statFile(entry.path() / "stat");
    std::string stat;
    // A process can end while the directory is being read; it then gives no line and is passed
    // over.
    if (!std::getline(statFile, stat)) continue;
    // "pid (command) state ppid ...": the command may hold blanks and parentheses.
    const auto open = stat.find('(');
    // Searched from the end: "7 (a) b) S 1" gives the command "a) b", then state S and parent 1.
    const auto close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string command = stat.substr(open + 1, close - open - 1);
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    // Linux keeps 15 characters of a command name here, hence the shortened form.
    if (parent == getpid() && command.starts_with("WebKitWebProces")) found.push_back(std::stoi(name));
  }
  return found;
}

unsigned KillWebProcesses() {
  unsigned killed = 0;
  for (pid_t pid : WebProcessesOfThisProgram())
    if (kill(pid, SIGKILL) == 0) ++killed;
  return killed;
}
