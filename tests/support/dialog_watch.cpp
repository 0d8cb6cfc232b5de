/*
 * Looks through the toplevel windows every 50 ms from the GLib main loop, so a dialog is noticed
 * only while that loop runs.
 */
#include "dialog_watch.h"

#include "toplevel_windows.h"

DialogWatch::DialogWatch() {
  source_ = g_timeout_add(
      50,
      +[](gpointer data) -> gboolean {
        auto* self = static_cast<DialogWatch*>(data);
        for (GtkWindow* window : ToplevelWindows()) {
          if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_mapped(GTK_WIDGET(window))) continue;
          g_autofree gchar* text = nullptr;
          g_object_get(window, "text", &text, nullptr);
          self->seen_.push_back(text != nullptr ? text : "");
          // Same response as closing the window; a dialog still mapped at the next tick is noted
          // again.
          gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
        }
        return G_SOURCE_CONTINUE;
      },
      this);
}

DialogWatch::~DialogWatch() { g_source_remove(source_); }
