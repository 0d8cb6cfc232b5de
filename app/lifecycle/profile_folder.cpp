/*
 * Settles where the profile lies: one function gathers the real folders, the other picks between
 * them from its arguments alone.
 */
#include "app/lifecycle/profile_folder.h"

#include "platform/executable_path.h"
#include "platform/user_cache_folder.h"
#include "platform/writable_folder.h"

namespace {

std::string Join(std::string_view folder, std::string_view name) {
  while (folder.size() > 1 && folder.ends_with('/')) folder.remove_suffix(1);
  std::string path(folder);
  // The root folder keeps its slash through the loop above, so "/" and "a" give "/a", not "//a".
  if (!path.ends_with('/')) path += '/';
  return path += name;
}

}  // namespace

std::string ProfileFolderFor(std::string_view executableFolder, bool executableFolderWritable,
                             std::string_view userCacheFolder) {
  if (executableFolderWritable) return Join(executableFolder, "CustomCache");
  return Join(Join(userCacheFolder, "quelvo-player"), "CustomCache");
}

std::string ProfileFolder() {
  const std::string executableFolder = platform::ExecutableDirectory();
  return ProfileFolderFor(executableFolder, platform::IsUsersOwnWritableFolder(executableFolder), platform::UserCacheFolder());
}
