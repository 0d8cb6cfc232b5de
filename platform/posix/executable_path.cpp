/*
 * Finds the running program's file and folder by resolving the kernel's /proc/self/exe link;
 * read_symlink throws when that fails.
 */
#include "platform/executable_path.h"

#include <filesystem>

namespace platform {

std::string RunningImagePath() { return "/proc/self/exe"; }

std::string ExecutablePath() { return std::filesystem::read_symlink(RunningImagePath()).string(); }

std::string ExecutableDirectory() {
  return std::filesystem::path(ExecutablePath()).parent_path().string();
}

}  // namespace platform
