#include "platform/dialogs.h"

#include "platform/application.h"
#include "platform/gtk/window/dialog_parent.h"
#include "platform/gtk/window/modal_loops.h"
#include "platform/line_breaks.h"

#include <gtk/gtk.h>

#include <string>

namespace platform {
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

void ShowMessage(std::string_view text) {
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
  GtkWidget* dialog = gtk_message_dialog_new(gtk::DialogParent(), GTK_DIALOG_MODAL, MessageTypeOf(dlgType),
                                             GTK_BUTTONS_NONE, "%s", WithLineBreaks(message).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), std::string(caption).c_str());
  // Screen readers would otherwise name the dialog after its icon ("Question").
  atk_object_set_name(gtk_widget_get_accessible(dialog), std::string(caption).c_str());
  for (const DialogButton& button : buttons) gtk_dialog_add_button(GTK_DIALOG(dialog), button.caption.c_str(), button.result);
  int defaultResult = buttons.size() > 0 ? buttons.begin()->result : mrOk;
  for (const DialogButton& button : buttons)
    if (button.result == mrOk) defaultResult = mrOk;
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), defaultResult);
  const int response = gtk::RunModalDialog(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // Escape, the close box and the program's end give GTK's own negative responses.
  for (const DialogButton& button : buttons)
    if (button.result == response) return response;
  return mrCancel;
}

void ErrorBeep() { gdk_display_beep(gdk_display_get_default()); }

}  // namespace platform
