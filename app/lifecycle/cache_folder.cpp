#include "app/lifecycle/cache_folder.h"

#include "platform/directory_tree.h"
#include "platform/executable_path.h"

void DeleteCacheFolder() {
  const std::string CacheFolder = platform::ExecutableDirectory() + "/CustomCache";
  if (platform::IsRealDirectory(CacheFolder)) DeleteDirectoryTree(CacheFolder);
}

void DeleteDirectoryTree(const std::string& Dir) { platform::RemoveDirectoryTree(Dir); }
