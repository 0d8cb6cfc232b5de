// The normal window and full screen: the maximise button, the "Maximizar" item, F11 and Escape,
// whether the keyboard is in the page or on the window's own controls.

#include "app/chrome/rounded_corners.h"
#include "app/main_form.h"
#include "platform/application.h"

namespace {

using platform::VirtualKey;

constexpr char kFullScreenNoticeTitle[] = "Pantalla completa";
constexpr char kFullScreenNoticeText[] =
    "La aplicación se muestra ahora en Pantalla completa.\r\nPara salir de la pantalla completa, pulse Escape.";

// The browser's host keeps 10 pixels from the window's edges, and at the top the title bar's
// 32 while the title bar shows.
constexpr int kHostMargin = 10;
constexpr int kTitleBarHeight = 32;

}  // namespace

void TMainForm::ConnectWindowStates() {
  Form.OnKeyDown = [this](VirtualKey key) { FormKeyDown(key); };
  Form.OnWindowStateChange = [this] { FormWindowStateChange(); };
  TimerFullScreenNotice.OnTimer = [this] { HideFullScreenNotice(); };
  WVBrowser1.OnAcceleratorKeyPressed = [this](const platform::AcceleratorKeyPressedEventArgs* aArgs) {
    WVBrowser1AcceleratorKeyPressed(aArgs);
  };
}

// The notice stands inside the window, over its top, as browsers tell how to leave their full
// screen: a desktop notification may open under a full-screen window, or show its first line only.
void TMainForm::ShowFullScreenNotice() {
  LabelFullScreenNoticeTitle.SetCaption(kFullScreenNoticeTitle);
  LabelFullScreenNoticeText.SetCaption(kFullScreenNoticeText);
  PanelFullScreenNotice.SetVisible(true);
  TimerFullScreenNotice.SetEnabled(false);
  TimerFullScreenNotice.SetEnabled(true);
  platform::Sleep(settings_.FullScreenNoticePauseMilliseconds);
}

void TMainForm::HideFullScreenNotice() {
  TimerFullScreenNotice.SetEnabled(false);
  PanelFullScreenNotice.SetVisible(false);
}

// The window reports the full-screen state, and FormWindowStateChange has moved the host, before
// the corners turn square.
void TMainForm::EnterFullScreen() {
  ShowFullScreenNotice();
  PanelCaption.SetVisible(false);
  Form.SetWindowState(platform::wsFullScreen);
  SetRoundedCorners(Form, false);
}

void TMainForm::LeaveFullScreen() {
  Form.SetWindowState(platform::wsNormal);
  ShowNormalWindow();
}

// Every way out of full screen puts the host back below the title bar; left at the top, it would
// cover the title bar's lower part and take the clicks meant for its buttons.
void TMainForm::ShowNormalWindow() {
  HideFullScreenNotice();
  SetRoundedCorners(Form, true);
  PanelCaption.SetVisible(true);
  WVWindowParent1.SetTop(kTitleBarHeight);
  WVWindowParent1.SetHeight(Form.Height() - kTitleBarHeight - kHostMargin);
}

void TMainForm::LabelMaximizeClick() {
  if (Form.WindowState() == platform::wsNormal)
    EnterFullScreen();
  else
    LeaveFullScreen();
  FocusBrowser();
}

void TMainForm::MenuSistemaMaximizeClick() { LabelMaximizeClick(); }

// Keys typed on the window's own controls; the page's keys come through
// WVBrowser1AcceleratorKeyPressed. Modifiers make no difference.
void TMainForm::FormKeyDown(VirtualKey Key) {
  if (Key == VirtualKey::Escape && !WVWindowParent1.Visible() && Form.WindowState() == platform::wsNormal) ConfirmExit();
  if (Key == VirtualKey::Escape) LeaveFullScreen();
  if (Key == VirtualKey::F11) LabelMaximizeClick();
  FocusBrowser();
}

// The states the window system reports on its own: full screen or maximised by the window manager,
// or the window taken out of it again (a desktop key, a dock, another program), which ends as the
// program's own way out does, without a notice.
void TMainForm::FormWindowStateChange() {
  switch (Form.WindowState()) {
    case platform::wsMaximized:
      WVWindowParent1.SetTop(kHostMargin);
      WVWindowParent1.SetHeight(Form.Height() - 2 * kHostMargin);
      break;
    case platform::wsNormal: ShowNormalWindow(); break;
    default: break;
  }
}

// Presses and releases alike: the tests of the window state make a release harmless. F11 in the
// page only enters full screen, Escape only leaves it.
void TMainForm::WVBrowser1AcceleratorKeyPressed(const platform::AcceleratorKeyPressedEventArgs* aArgs) {
  if (aArgs == nullptr || !aArgs->VirtualKey) return;
  const VirtualKey key = *aArgs->VirtualKey;
  if (key == VirtualKey::F4 && platform::GetKeyShiftState().alt) TimerExitApp.SetEnabled(true);
  if (key == VirtualKey::F11 && Form.WindowState() == platform::wsNormal) EnterFullScreen();
  if (Form.WindowState() == platform::wsMaximized && key == VirtualKey::Escape) LeaveFullScreen();
}
