#pragma once

#include "platform/page_rendering.h"

#include <gdk/gdk.h>

namespace platform::gtk {

// Asks the display, the device folder and the environment what they tell about the display's
// drawing, without loading an OpenGL driver: one round trip to an X server, about 60 µs in all
// (realizing an OpenGL context to read its renderer takes 50 to 500 ms and 36 MB). Without a
// display (before the toolkit opens one) only the device folder and the environment are asked.
DisplayFacts ProbeDisplayFacts(GdkDisplay* display);

}  // namespace platform::gtk
