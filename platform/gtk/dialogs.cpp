/*
 * Shows a modal message with one button and returns when the user has answered or closed it.
 */
#include "platform/dialogs.h"

#include "platform/application.h"
#include "platform/gtk/dialog_parent.h"

#include <gtk/gtk.h>

#include <string>

namespace platform {
namespace {

constexpr int kResultOk = 1;

std::string WithNewlines(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      result += '\n';
      // Takes a CR LF pair as one break: "a\r\nb" and "a\rb" both give "a\nb".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace

void ShowMessage(std::string_view text) {
  // The text goes through "%s" so that a percent sign in it stays literal.
  GtkWidget* dialog = gtk_message_dialog_new(gtk::DialogParent(), GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
                                             GTK_BUTTONS_NONE, "%s", WithNewlines(text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), ApplicationTitle().c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), "Aceptar", kResultOk);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), kResultOk);
  gtk_dialog_run(GTK_DIALOG(dialog));
  // Running the dialog does not destroy it when it ends.
  gtk_widget_destroy(dialog);
}

}  // namespace platform
