#pragma once

#include <string>

// Wipes the browsers' profile folder "CustomCache" (see ProfileFolder), when it is a folder
// there. A link by that name is left alone, and so is what it points to.
void DeleteCacheFolder();

// Removes the folder Dir with everything in it, as far as that succeeds; what cannot be removed
// stays, silently. Links inside are removed as links, never followed.
void DeleteDirectoryTree(const std::string& Dir);
