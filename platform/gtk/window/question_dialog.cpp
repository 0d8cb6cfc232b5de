/*
 * Builds a modal GTK message dialog from the program's own dialog type, texts and buttons, and
 * returns it without showing or running it.
 */
#include "platform/gtk/window/question_dialog.h"

#include "platform/line_breaks.h"

#include <string>

namespace platform::gtk {
namespace {

GtkMessageType MessageTypeOf(TMsgDlgType dlgType) {
  switch (dlgType) {
    case mtWarning: return GTK_MESSAGE_WARNING;
    case mtError: return GTK_MESSAGE_ERROR;
    case mtInformation: return GTK_MESSAGE_INFO;
    case mtConfirmation: return GTK_MESSAGE_QUESTION;
    case mtCustom: break;
  }
  return GTK_MESSAGE_OTHER;
}

}  // namespace

GtkWidget* NewQuestionDialog(GtkWindow* parent, std::string_view caption, std::string_view message, TMsgDlgType dlgType,
                             const std::vector<DialogButton>& buttons, int defaultResult) {
  // The message goes in through "%s" because GTK reads this argument as a printf format: a '%' in
  // the message itself would otherwise be taken for a conversion.
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, MessageTypeOf(dlgType), GTK_BUTTONS_NONE, "%s",
                                             WithLineBreaks(message).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), std::string(caption).c_str());
  // Screen readers would otherwise name the dialog after its icon ("Question").
  atk_object_set_name(gtk_widget_get_accessible(dialog), std::string(caption).c_str());
  for (const DialogButton& button : buttons) gtk_dialog_add_button(GTK_DIALOG(dialog), button.caption.c_str(), button.result);
  // Set after the buttons are added, since GTK looks for the default among the buttons the dialog
  // already has.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), defaultResult);
  return dialog;
}

}  // namespace platform::gtk
