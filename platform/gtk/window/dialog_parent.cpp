/*
 * Picks the window for a dialog to stand over from GTK's list of top-level windows.
 */
#include "platform/gtk/window/dialog_parent.h"

namespace platform::gtk {

GtkWindow* DialogParent() {
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* parent = nullptr;
  for (GList* item = windows; item != nullptr; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    if (!gtk_widget_get_mapped(GTK_WIDGET(window)) || gtk_window_get_window_type(window) != GTK_WINDOW_TOPLEVEL) continue;
    // The first mapped window is a stand-by that the active one replaces.
    if (parent == nullptr || gtk_window_is_active(window)) parent = window;
  }
  g_list_free(windows);
  return parent;
}

}  // namespace platform::gtk
