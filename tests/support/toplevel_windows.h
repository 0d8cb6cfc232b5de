#pragma once

#include <gtk/gtk.h>

#include <vector>

// This process's top-level windows (shown or not, pop-ups included), as GTK lists them now. The
// windows are not referenced: use them before the event loop runs again.
std::vector<GtkWindow*> ToplevelWindows();
