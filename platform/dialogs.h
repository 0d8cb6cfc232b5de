#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// The results of the program's dialogs. A dialog closed without a button (Escape, its close box)
// gives mrCancel.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrNo = 7;

// The icon of a question dialog.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// One button of a question dialog: its result and its caption.
struct DialogButton {
  int result;
  std::string caption;
};

// A modal message box: the text, one "Aceptar" button, no icon, the application title as its
// caption. Its nested event loop keeps timers and browser events running.
void ShowMessage(std::string_view text);

// A modal question: the buttons in the given order; the OK button (else the first) is the default. Returns the
// result of the button pressed. Runs a nested event loop like ShowMessage. The help context is
// accepted for the program's sake and not used: there is no help file.
int QuestionDlg(std::string_view caption, std::string_view message, TMsgDlgType dlgType,
                std::initializer_list<DialogButton> buttons, int helpContext);

// The desktop's error sound.
void ErrorBeep();

}  // namespace platform
