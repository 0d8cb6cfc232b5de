// The one way the program ends: asked, said goodbye, its browser profile wiped.

#include "app/lifecycle/cache_folder.h"
#include "app/main_form.h"
#include "platform/application.h"
#include "platform/dialogs.h"

namespace {
constexpr const char* kExitQuestion = "¿Estás seguro de que deseas cerrar la aplicación?";
}  // namespace

// On "Si" the event loop is told to end and the caller's remaining steps still run; the page
// stays dimmed then.
void TMainForm::ConfirmExit() {
  platform::ErrorBeep();
  DimPage();
  const int answer = platform::QuestionDlg(platform::ApplicationTitle(), kExitQuestion, platform::mtConfirmation,
                                           {{platform::mrOk, "Si"}, {platform::mrNo, "No"}}, 0);
  if (answer == platform::mrOk) {
    ShowFarewellNotice();
    DeleteCacheFolder();
    platform::TerminateApplication();
  } else {
    RestorePage();
  }
}

void TMainForm::ShowFarewellNotice() {
  const std::string title = platform::ApplicationTitle();
  TrayIcon.BalloonHint = "Gracias por utilizar " + title + "." + "\r\n" + "Hasta pronto.";
  TrayIcon.BalloonTitle = title;
  TrayIcon.BalloonFlags = platform::TBalloonFlags::bfInfo;
  TrayIcon.ShowBalloonHint();
  platform::Sleep(settings_.FarewellPauseMilliseconds);
}
