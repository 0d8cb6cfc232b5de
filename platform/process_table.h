#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A process, told apart from a later one that the system gives the same number.
struct ProcessIdentity {
  pid_t pid = 0;
  unsigned long long started = 0;  // in clock ticks after the system's start

  bool operator==(const ProcessIdentity&) const = default;
};

// One process as the system's process table describes it now.
struct ProcessStatus {
  ProcessIdentity identity;
  pid_t parent = 0;
  // The first 15 characters of its executable's name, as the kernel keeps them.
  std::string name;
  // Its first thread has ended; its other threads may still run.
  bool zombie = false;
};

// The process `pid`, or nothing when there is none by that number.
std::optional<ProcessStatus> StatusOfProcess(pid_t pid);

// The processes started by `ancestor` and theirs, down the whole tree, whose kernel name is
// one of `names`; zombies too.
std::vector<ProcessStatus> DescendantsNamed(pid_t ancestor, const std::vector<std::string_view>& names);

}  // namespace platform
