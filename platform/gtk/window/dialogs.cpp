/*
 * Shows the program's modal message and question boxes and sounds its error beep. Both boxes are
 * placed over the window DialogParent picks, run in a modal loop until answered or ended, and then
 * destroyed by their caller here.
 */
#include "platform/dialogs.h"

#include "platform/application.h"
#include "platform/gtk/window/dialog_parent.h"
#include "platform/gtk/window/modal_loops.h"
#include "platform/gtk/window/question_dialog.h"
#include "platform/line_breaks.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace platform {

void ShowMessage(std::string_view text) {
  // The text is passed as an argument and not as the format, so a percent sign in it is shown as
  // it stands.
  GtkWidget* dialog = gtk_message_dialog_new(gtk::DialogParent(), GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
                                             GTK_BUTTONS_NONE, "%s", WithLineBreaks(text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), ApplicationTitle().c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), "Aceptar", mrOk);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), mrOk);
  gtk::RunModalDialog(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

int QuestionDlg(std::string_view caption, std::string_view message, TMsgDlgType dlgType,
                std::initializer_list<DialogButton> buttons, int /*helpContext*/) {
  // The OK button, else the first, is the default.
  int defaultResult = buttons.size() > 0 ? buttons.begin()->result : mrOk;
  for (const DialogButton& button : buttons)
    if (button.result == mrOk) defaultResult = mrOk;
  GtkWidget* dialog =
      gtk::NewQuestionDialog(gtk::DialogParent(), caption, message, dlgType, std::vector<DialogButton>(buttons), defaultResult);
  const int response = gtk::RunModalDialog(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // Escape, the close box and the program's end give GTK's own negative responses.
  for (const DialogButton& button : buttons)
    if (button.result == response) return response;
  // Callers can get mrCancel even when they offered no such button.
  return mrCancel;
}

void ErrorBeep() { gdk_display_beep(gdk_display_get_default()); }

}  // namespace platform
