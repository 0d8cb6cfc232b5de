/*
 * Checks that the GDK window is an X11 one before reading its XID, which other backends lack.
 */
#include "x11_window_id.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

std::uint32_t X11WindowId(platform::NativeWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  return window != nullptr && GDK_IS_X11_WINDOW(window) ? static_cast<std::uint32_t>(gdk_x11_window_get_xid(window))
                                                        : 0;
}
