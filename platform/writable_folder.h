#pragma once

#include <string>

namespace platform {

// True when the folder at `path` is this user's own to write in: a folder (or a link to one)
// that belongs to the user of this process and that its permissions let it write and enter, on
// a file system mounted for writing. A folder that others may write as well, or that root may
// write only by being root (a program installed for everyone), is not the user's own.
bool IsUsersOwnWritableFolder(const std::string& path);

}  // namespace platform
