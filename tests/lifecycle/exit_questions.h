/*
 * Polls the process's toplevel windows every 10 ms from the GLib main loop. The tally advances
 * only while a loop runs, so a dialog mapped and closed between two polls goes uncounted.
 */
#pragma once

#include "toplevel_windows.h"

#include <gtk/gtk.h>

// Counts the message dialogs of this process that reach the screen, each once.
class ExitQuestions {
 public:
  ExitQuestions() {
    source_ = g_timeout_add(
        10,
        +[](gpointer data) -> gboolean {
          auto* self = static_cast<ExitQuestions*>(data);
          for (GtkWindow* window : ToplevelWindows()) {
            if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_mapped(GTK_WIDGET(window))) continue;
            // The mark stays on the window, so a second counter would skip dialogs already counted
            // by the first.
            if (g_object_get_data(G_OBJECT(window), "counted") != nullptr) continue;
            g_object_set_data(G_OBJECT(window), "counted", GINT_TO_POINTER(1));
            ++self->count_;
          }
          return G_SOURCE_CONTINUE;
        },
        this);
  }
  ~ExitQuestions() { g_source_remove(source_); }
  ExitQuestions(const ExitQuestions&) = delete;
  ExitQuestions& operator=(const ExitQuestions&) = delete;

  unsigned Count() const { return count_; }

 private:
  guint source_ = 0;
  unsigned count_ = 0;
};
