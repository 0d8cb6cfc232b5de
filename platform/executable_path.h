#pragma once

#include <string>

namespace platform {

// The running executable's full path, symbolic links resolved.
std::string ExecutablePath();

// The folder of the running executable, without a trailing separator.
std::string ExecutableDirectory();

}  // namespace platform
