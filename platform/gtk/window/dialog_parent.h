#pragma once

#include <gtk/gtk.h>

namespace platform::gtk {

// The program window that a dialog should stand over: the mapped top-level window that has
// the focus, else any mapped top-level window of ours, else none.
GtkWindow* DialogParent();

}  // namespace platform::gtk
