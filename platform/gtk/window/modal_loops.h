#pragma once

// The program's own nested loops: its modal dialogs and its pop-up menus, each run until it is
// answered or closed. The program's end ends them all, wherever they are nested, and opens no
// new one.

#include <gtk/gtk.h>

namespace platform::gtk {

// Runs the dialog until it is answered; returns its response. Once the program is ending the
// dialog is not shown and the response is GTK_RESPONSE_NONE, as for one closed by its end.
int RunModalDialog(GtkDialog* dialog);

// Runs the event loop while the shown menu stays open.
void RunWhileMenuOpen(GtkMenu* menu);

// Answers every dialog that RunModalDialog runs with GTK_RESPONSE_NONE and closes every menu
// that RunWhileMenuOpen waits for: their loops end as soon as the handlers inside them return.
void EndModalLoops();

}  // namespace platform::gtk
