#pragma once

#include <gtk/gtk.h>

namespace platform::gtk {

// The text widget of a label control: the widget itself, or the text inside a box that gives the
// label its own window (for the mouse and a background).
inline GtkLabel* LabelText(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return GTK_LABEL(widget);
  GtkWidget* child = GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
  return child != nullptr && GTK_IS_LABEL(child) ? GTK_LABEL(child) : nullptr;
}

}  // namespace platform::gtk
