#pragma once

#include <string>

namespace platform {

// The user's own folder for cached data: $XDG_CACHE_HOME where that is set, else ~/.cache.
// It need not exist yet. Read once per process: later changes to the environment are not seen.
std::string UserCacheFolder();

}  // namespace platform
