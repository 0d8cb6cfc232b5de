#pragma once

// Deletes the browser's profile folder beside the executable, if it exists.
void DeleteCacheFolder();
