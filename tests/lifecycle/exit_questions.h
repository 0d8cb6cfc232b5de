#pragma once

#include <gtk/gtk.h>

// Counts the message dialogs of this process that reach the screen, each once.
class ExitQuestions {
 public:
  ExitQuestions() {
    source_ = g_timeout_add(
        10,
        +[](gpointer data) -> gboolean {
          auto* self = static_cast<ExitQuestions*>(data);
          GList* windows = gtk_window_list_toplevels();
          for (GList* item = windows; item != nullptr; item = item->next) {
            if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_mapped(GTK_WIDGET(item->data))) continue;
            if (g_object_get_data(G_OBJECT(item->data), "counted") != nullptr) continue;
            g_object_set_data(G_OBJECT(item->data), "counted", GINT_TO_POINTER(1));
            ++self->count_;
          }
          g_list_free(windows);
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
