#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <vector>

// This process's top-level windows (shown or not, pop-ups included), as GTK lists them now. The
// windows are not referenced: use them before the event loop runs again.
std::vector<GtkWindow*> ToplevelWindows();

// This process's message dialog on the screen (the newest, where several are); null while there
// is none.
GtkMessageDialog* ShownMessageDialog();

// The first widget, depth first, at or inside `widget` for which `matches` holds; null when none.
GtkWidget* FirstWidgetInside(GtkWidget* widget, const std::function<bool(GtkWidget*)>& matches);
