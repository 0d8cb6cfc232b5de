#pragma once

#include "platform/gtk/glib_handles.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace platform::gtk {

// A picture as a StatusNotifierItem's pixmaps (D-Bus type a(iiay): width, height, ARGB32 pixels
// row by row in network byte order, alpha not premultiplied), at the sizes panels draw tray icons
// in, so that the panel scales as little as it can. A null picture gives no pixmaps.
GVariantPtr StatusNotifierPixmaps(GdkPixbuf* picture);

// One pixmap of the picture drawn at width × height.
GVariantPtr StatusNotifierPixmap(GdkPixbuf* picture, int width, int height);

}  // namespace platform::gtk
