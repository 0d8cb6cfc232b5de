// The ways out of the program: each asks through ConfirmExit, then takes its own last steps.

#include "app/lifecycle/cache_folder.h"
#include "app/main_form.h"

void TMainForm::ConnectExitFlow() {
  Form.OnCloseQuery = [this](bool& CanClose) { FormCloseQuery(CanClose); };
  Form.OnClose = [this] { FormClose(); };
  TimerExitApp.OnTimer = [this] { TimerExitAppTimer(); };
}

void TMainForm::LabelCloseClick() {
  ConfirmExit();
  FocusBrowser();
}

void TMainForm::MenuSalirClick() {
  ConfirmExit();
  FocusBrowser();
}

void TMainForm::MenuSistemaSalirClick() {
  ConfirmExit();
  FocusBrowser();
}

// The window never closes on request: only ConfirmExit ends the program.
void TMainForm::FormCloseQuery(bool& CanClose) {
  ConfirmExit();
  CanClose = false;
}

// Runs only if a close request were ever allowed.
void TMainForm::FormClose() { DeleteCacheFolder(); }

// Alt+F4 inside the page arms this timer, so that the question is asked from the window's own
// loop rather than from inside the browser's key event. One question per Alt+F4.
void TMainForm::TimerExitAppTimer() {
  TimerExitApp.SetEnabled(false);
  ConfirmExit();
  RestorePage();
}
