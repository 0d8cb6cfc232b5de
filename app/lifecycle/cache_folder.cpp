/*
 * Wipes the browsers' profile folder, either at once or after ending the engine's processes.
 */
#include "app/lifecycle/cache_folder.h"

#include "app/lifecycle/profile_folder.h"
#include "platform/browser_engine_processes.h"
#include "platform/directory_tree.h"

void DeleteCacheFolder() {
  const std::string CacheFolder = ProfileFolder();
  if (platform::IsRealDirectory(CacheFolder)) DeleteDirectoryTree(CacheFolder);
}

void DeleteDirectoryTree(const std::string& Dir) { platform::RemoveDirectoryTree(Dir); }

bool DeleteCacheFolderForGood(std::chrono::milliseconds limit) {
  const bool engineEnded = platform::EndBrowserEngineProcesses(limit);
  DeleteCacheFolder();
  // The folder is looked for again because the removal itself reports nothing back.
  return engineEnded && !platform::IsRealDirectory(ProfileFolder());
}
