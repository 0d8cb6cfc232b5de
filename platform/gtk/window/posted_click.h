#pragma once

#include <gtk/gtk.h>

namespace platform::gtk {

// Runs the click handler of the control `widget` from the window's own loop, once the dispatch
// under way has returned; never if the control goes away first.
void PostClick(GtkWidget* widget);

}  // namespace platform::gtk
