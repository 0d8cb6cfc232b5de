/*
 * Copies the cache folder's path out of the string GLib owns.
 */
#include "platform/user_cache_folder.h"

#include <glib.h>

namespace platform {

std::string UserCacheFolder() { return g_get_user_cache_dir(); }

}  // namespace platform
