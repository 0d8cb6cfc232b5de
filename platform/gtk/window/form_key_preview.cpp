// Key preview: the window sees the keys typed in it before its focused control does, except the
// keys typed in a web page, which the page's browser reports itself.

#include "platform/gtk/window/form_impl.h"
#include "platform/gtk/window/virtual_keys.h"

#include <webkit2/webkit2.h>

namespace platform {

void Form::ConnectKeyPreview() {
  g_signal_connect(impl_->window.get(), "key-press-event",
                   G_CALLBACK(+[](GtkWidget* widget, GdkEventKey* event, gpointer data) -> gboolean {
                     auto* form = static_cast<Form*>(data);
                     GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
                     if (!form->OnKeyDown || (focus != nullptr && WEBKIT_IS_WEB_VIEW(focus))) return FALSE;
                     // Shift, Ctrl and Alt only change the key that follows; were they reported, a
                     // handler moving the keyboard into the page would send that key there.
                     if (event->is_modifier) return FALSE;
                     const auto key = gtk::VirtualKeyOfKeyval(event->keyval);
                     if (!key) return FALSE;
                     form->OnKeyDown(*key);
                     // The key belongs to the control it was typed in. When the handler has moved the
                     // keyboard elsewhere (into the page), the key does not follow it there.
                     return gtk_window_get_focus(GTK_WINDOW(widget)) != focus;
                   }),
                   this);
}

}  // namespace platform
