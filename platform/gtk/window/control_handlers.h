#pragma once

#include <gtk/gtk.h>

namespace platform::gtk {

// Drops the event handlers given to the control `widget` and the clicks it has posted that have
// not run yet; the control keeps its colour, cursor and font. Nothing for a widget that was never
// a control.
void ReleaseControlHandlers(GtkWidget* widget);

}  // namespace platform::gtk
