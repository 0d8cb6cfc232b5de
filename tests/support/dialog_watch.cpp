#include "dialog_watch.h"

#include <gtk/gtk.h>

DialogWatch::DialogWatch() {
  source_ = g_timeout_add(
      50,
      +[](gpointer data) -> gboolean {
        auto* self = static_cast<DialogWatch*>(data);
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item != nullptr; item = item->next) {
          if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_mapped(GTK_WIDGET(item->data))) continue;
          gchar* text = nullptr;
          g_object_get(item->data, "text", &text, nullptr);
          self->seen_.push_back(text != nullptr ? text : "");
          g_free(text);
          gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_DELETE_EVENT);
        }
        g_list_free(windows);
        return G_SOURCE_CONTINUE;
      },
      this);
}

DialogWatch::~DialogWatch() { g_source_remove(source_); }
