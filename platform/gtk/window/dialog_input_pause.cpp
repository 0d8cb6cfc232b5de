/*
 * Shuts a dialog's buttons and keys and opens them once the dialog has stayed active for the
 * pause. Changes of the window's active state lead to ActiveChanged, which starts or cancels the
 * timer, and Accept switches both kinds of input together.
 */
#include "platform/gtk/window/dialog_input_pause.h"

#include <utility>

namespace platform::gtk {

DialogInputPause::DialogInputPause(GtkWidget* dialog, std::vector<GtkWidget*> buttons, std::chrono::milliseconds pause)
    : dialog_(dialog), buttons_(std::move(buttons)), pause_(pause) {
  Accept(false);
  g_signal_connect_swapped(dialog, "notify::is-active", G_CALLBACK(+[](DialogInputPause* self) { self->ActiveChanged(); }),
                           this);
  // Before the dialog's own keys (Escape, Enter, the buttons' mnemonics) see them.
  g_signal_connect(dialog, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey*, gpointer self) -> gboolean {
                     return !static_cast<DialogInputPause*>(self)->accepting_;
                   }),
                   this);
  // The dialog may be active already, and then no change would be signalled to start the pause.
  ActiveChanged();
}

DialogInputPause::~DialogInputPause() { g_signal_handlers_disconnect_by_data(dialog_, this); }

void DialogInputPause::ActiveChanged() {
  if (!gtk_window_is_active(GTK_WINDOW(dialog_))) {
    end_.Cancel();
    Accept(false);
    return;
  }
  // A repeated notice must not restart a pause that is running or has passed.
  if (accepting_ || end_) return;
  end_.StartAfter(static_cast<unsigned>(pause_.count()), [this] { Accept(true); });
}

void DialogInputPause::Accept(bool accepting) {
  accepting_ = accepting;
  for (GtkWidget* button : buttons_) gtk_widget_set_sensitive(button, accepting);
}

}  // namespace platform::gtk
