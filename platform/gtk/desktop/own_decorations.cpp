#include "platform/gtk/desktop/own_decorations.h"

#include <gdk/gdkwayland.h>

namespace platform::gtk {

// The toolkit settles the window's decorations when it makes the window's native surface: told
// before the window is mapped, the compositor hears it with the window's first request.
void KeepDecorationsOwn(GtkWindow* window) {
  auto announce = +[](GtkWidget* widget, gpointer) {
    GdkWindow* native = gtk_widget_get_window(widget);
    if (native != nullptr && GDK_IS_WAYLAND_WINDOW(native)) gdk_wayland_window_announce_csd(native);
  };
  if (gtk_widget_get_realized(GTK_WIDGET(window))) announce(GTK_WIDGET(window), nullptr);
  g_signal_connect_after(window, "realize", G_CALLBACK(announce), nullptr);
}

}  // namespace platform::gtk
