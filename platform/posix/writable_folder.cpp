#include "platform/writable_folder.h"

#include <unistd.h>

namespace platform {

bool IsWritableFolder(const std::string& path) {
  // The kernel itself answers, read-only mounts included (the program is never set-user-id,
  // so its real ids are the ones that count).
  return access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace platform
