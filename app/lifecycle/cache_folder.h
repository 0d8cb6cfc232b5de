#pragma once

#include <chrono>
#include <string>

// Wipes the browsers' profile folder "CustomCache" (see ProfileFolder), when it is a folder
// there. A link by that name is left alone, and so is what it points to.
void DeleteCacheFolder();

// Removes the folder Dir with everything in it, as far as that succeeds; what cannot be removed
// stays, silently. Links inside are removed as links, never followed.
void DeleteDirectoryTree(const std::string& Dir);

// The wipe at the program's end, once no browser and no loader is left. The browser engine's
// processes outlive both and may write into the profile for as long as one of them runs, so
// they are ended first and waited for (`limit` at most); then DeleteCacheFolder. True when no
// folder is left there and nothing of the engine can bring one back; false when a process of the
// engine would not end, or part of the folder could not be removed.
bool DeleteCacheFolderForGood(std::chrono::milliseconds limit);
