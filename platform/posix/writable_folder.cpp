#include "platform/writable_folder.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool IsWritableFolder(const std::string& path) {
  // With the effective ids, which are the ones that creating a file is judged by.
  return faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace platform
