#pragma once

#include <string>

namespace platform {

// The running executable's full path, symbolic links resolved.
std::string ExecutablePath();

// The folder of the running executable, without a trailing separator.
std::string ExecutableDirectory();

// A path that opens the very file this process was started from: "/proc/self/exe", which the
// system follows to that file even after it was deleted or another took its name. Read the
// program's own bytes through this path itself; its resolved name may be gone or another file.
std::string RunningImagePath();

}  // namespace platform
