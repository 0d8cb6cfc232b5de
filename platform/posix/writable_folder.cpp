#include "platform/writable_folder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool IsUsersOwnWritableFolder(const std::string& path) {
  // The program is never set-user-id, so its real ids are the ones that count; access() also
  // answers for read-only mounts.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()) return false;
  return access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace platform
