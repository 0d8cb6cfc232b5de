/*
 * Sums the memory of this process and its descendants from Linux's /proc. A snapshot of parents is
 * taken first, the tree is grown from it, then each member's PSS is read. A process that ends
 * meanwhile counts as zero.
 */
#include "process_tree_memory.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Parent of each running process.
std::map<pid_t, pid_t> Parents() {
  std::map<pid_t, pid_t> parents;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // After the command, which may hold blanks and parentheses: state, then the parent.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent) parents[std::stoi(name)] = parent;
  }
  return parents;
}

std::uint64_t PssOf(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  std::uint64_t kilobytes = 0;
  while (rollup >> key) {
    // The whole key must match, so "Pss_Anon:" and the like are passed over.
    if (key == "Pss:" && rollup >> kilobytes) return kilobytes * 1024;
    rollup.ignore(1 << 12, '\n');
  }
  return 0;
}

}  // namespace

std::uint64_t ProcessTreePss() {
  const auto parents = Parents();
  std::set<pid_t> tree{getpid()};
  // Pids ascend in the map, so a child 40 of parent 900 is passed before 900 joins; another pass
  // catches it.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, parent] : parents)
      if (tree.count(parent) != 0 && tree.insert(pid).second) grew = true;
  }
  std::uint64_t total = 0;
  for (const pid_t pid : tree) total += PssOf(pid);
  return total;
}
