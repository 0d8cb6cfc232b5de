/*
 * Polls the process's toplevel windows from a GLib timeout every 10 ms and records each mapped
 * message dialog once. The timeout also runs inside the main loop of a blocking dialog, so the
 * record is made while the code that opened it still waits. Recording and OpenNow share one walk
 * over the windows, so both go by the same test.
 */
#include "shown_dialogs.h"

#include "toplevel_windows.h"

#include <gtk/gtk.h>

namespace {

std::string KindOf(GtkMessageType type) {
  switch (type) {
    case GTK_MESSAGE_INFO: return "information";
    case GTK_MESSAGE_WARNING: return "warning";
    case GTK_MESSAGE_QUESTION: return "question";
    case GTK_MESSAGE_ERROR: return "error";
    default: return "other";
  }
}

ShownDialog Describe(GtkMessageDialog* dialog) {
  ShownDialog shown;
  gchar* text = nullptr;
  GtkMessageType type = GTK_MESSAGE_OTHER;
  // g_object_get hands over a newly allocated text, which is freed once the string holds its own
  // copy.
  g_object_get(dialog, "text", &text, "message-type", &type, nullptr);
  shown.text = text != nullptr ? text : "";
  g_free(text);
  shown.kind = KindOf(type);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* actions = gtk_dialog_get_action_area(GTK_DIALOG(dialog));
  G_GNUC_END_IGNORE_DEPRECATIONS
  GList* buttons = gtk_container_get_children(GTK_CONTAINER(actions));
  for (GList* item = buttons; item != nullptr; item = item->next) {
    if (!GTK_IS_BUTTON(item->data)) continue;
    const char* label = gtk_button_get_label(GTK_BUTTON(item->data));
    shown.buttons.emplace_back(label != nullptr ? label : "");
    if (gtk_widget_has_default(GTK_WIDGET(item->data))) shown.defaultButton = shown.buttons.back();
  }
  // Frees the list only; the buttons still belong to the dialog.
  g_list_free(buttons);
  return shown;
}

template <typename Visit>
void ForEachShownMessageDialog(Visit visit) {
  for (GtkWindow* window : ToplevelWindows())
    if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_mapped(GTK_WIDGET(window))) visit(GTK_MESSAGE_DIALOG(window));
}

}  // namespace

ShownDialogs::ShownDialogs() {
  source_ = g_timeout_add(
      10,
      +[](gpointer data) -> gboolean {
        auto* self = static_cast<ShownDialogs*>(data);
        ForEachShownMessageDialog([self](GtkMessageDialog* dialog) {
          // The mark sits on the dialog itself, so of several live recorders only the first to see
          // it notes it.
          if (g_object_get_data(G_OBJECT(dialog), "shown-dialogs-noted") != nullptr) return;
          g_object_set_data(G_OBJECT(dialog), "shown-dialogs-noted", GINT_TO_POINTER(1));
          self->seen_.push_back(Describe(dialog));
        });
        return G_SOURCE_CONTINUE;
      },
      this);
}

// The callback holds a raw pointer to this object, so the timeout must end with it.
ShownDialogs::~ShownDialogs() { g_source_remove(source_); }

unsigned ShownDialogs::OpenNow() {
  unsigned open = 0;
  ForEachShownMessageDialog([&open](GtkMessageDialog*) { ++open; });
  return open;
}
