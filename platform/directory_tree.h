#pragma once

#include <string>

namespace platform {

// True when `path` names a folder itself: not a link to one, not a file.
bool IsRealDirectory(const std::string& path);

// Removes the folder at `path` and everything in it, best effort and silently: whatever
// cannot be removed stays, with the folders that hold it.
//
// The removal never leaves the folder. A link inside is removed as a link and what it points
// to is untouched; a `path` that is itself a link is left alone; another file system mounted
// inside is not entered. This holds while others change the tree during the walk: every
// folder is opened relative to its parent's open descriptor without following links, and
// no path is resolved again from the top. Open descriptors stay few however deep the tree.
void RemoveDirectoryTree(const std::string& path);

}  // namespace platform
