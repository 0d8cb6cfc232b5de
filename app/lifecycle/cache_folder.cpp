#include "app/lifecycle/cache_folder.h"

void DeleteCacheFolder() {}
