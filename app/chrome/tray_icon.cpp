#include "app/application_title.h"
#include "app/main_form.h"
#include "app/program_identity.h"

namespace {
constexpr unsigned kBalloonTimeout = 10000;
}  // namespace

// The tray icon is shown from the window's creation to the program's end; its balloons carry
// the notices of full screen and of the farewell.
void TMainForm::ConnectTrayIcon() {
  TrayIcon.SetHint(kApplicationTitle);
  TrayIcon.SetIcon(ProgramResource("images/quelvo-player.png"));
  TrayIcon.BalloonFlags = platform::TBalloonFlags::bfInfo;
  TrayIcon.BalloonHint = kApplicationTitle;
  TrayIcon.BalloonTimeout = kBalloonTimeout;
  TrayIcon.SetVisible(true);
}
