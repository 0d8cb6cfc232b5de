#pragma once

#include <string>

namespace platform {

// True when this process may make and remove entries in the folder at `path`: it is a folder
// (or a link to one) that the process's permissions let it write and enter, on a file system
// mounted for writing. Root passes the permission bits but not a read-only mount.
bool IsWritableFolder(const std::string& path);

}  // namespace platform
