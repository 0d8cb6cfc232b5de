#pragma once

#include <string>

namespace platform {

// True when the folder at `path` is this user's own to write in: a folder (or a link to one)
// that belongs to the user of this process and that its permissions let it write and enter, on
// a file system mounted for writing. A folder that belongs to someone else is not the user's own,
// even where the user may write in it: a folder shared with others, or a program installed for
// everyone, which root may write only by being root.
bool IsUsersOwnWritableFolder(const std::string& path);

}  // namespace platform
