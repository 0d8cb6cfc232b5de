#pragma once

#include "platform/gtk/glib_handles.h"

#include <webkit2/webkit2.h>

namespace platform::gtk {

// The settings a new web view on `display` is made with: the rendering chosen for the display.
// The view must be created with them, not have them set afterwards: a view whose hardware
// acceleration policy changes after it is made, even before its first page, now and then has its
// web process ended by the engine as its first loads start, and a related view's load in that
// process is dropped without an end or an error. Related views take these settings with them.
GObjectPtr<WebKitSettings> SettingsForDisplay(GdkDisplay* display);

}  // namespace platform::gtk
