/*
 * Describes processes from the text the kernel offers under /proc. StatusOfProcess parses one
 * process's stat line, AllProcesses does so for each numbered entry, and DescendantsNamed searches
 * that list by parent number. The list is not taken at one instant: processes may start or end
 * while it is being read.
 */
#include "platform/process_table.h"

#include <dirent.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace platform {
namespace {

std::vector<ProcessStatus> AllProcesses() {
  std::vector<ProcessStatus> all;
  const std::unique_ptr<DIR, int (*)(DIR*)> processes(opendir("/proc"), closedir);
  if (!processes) return all;
  while (const dirent* entry = readdir(processes.get())) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // Only wholly numeric names are processes: "self" converts to 0, and "12ab" stops at the "a".
    if (pid <= 0 || *end != '\0') continue;
    // A process that ended after it was listed has no status and is left out.
    if (auto status = StatusOfProcess(static_cast<pid_t>(pid))) all.push_back(std::move(*status));
  }
  return all;
}

}  // namespace

std::optional<ProcessStatus> StatusOfProcess(pid_t pid) {
  // "pid (name) state parent-pid ... start-time ...": the name may hold spaces and parentheses.
  std::string status;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), status);
  // The first "(" and the last ")" enclose the name whatever it holds: "7 (a) b) S 1" gives "a)
  // b". An unreadable file leaves the line empty and ends here too.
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
  return ProcessStatus{{pid, started}, static_cast<pid_t>(parent), status.substr(open + 1, close - open - 1),
                       state == 'Z'};
}

std::vector<ProcessStatus> DescendantsNamed(pid_t ancestor, const std::vector<std::string_view>& names) {
  const std::vector<ProcessStatus> all = AllProcesses();
  std::vector<ProcessStatus> found;
  std::vector<pid_t> parents{ancestor};
  // `parents` grows during the loop, hence the index. Each process found is queued before its name
  // is checked, so matches below a process of another name are still reached.
  for (std::size_t next = 0; next < parents.size(); ++next) {
    for (const ProcessStatus& process : all) {
      if (process.parent != parents[next]) continue;
      parents.push_back(process.identity.pid);
      if (std::ranges::find(names, process.name) != names.end()) found.push_back(process);
    }
  }
  return found;
}

}  // namespace platform
