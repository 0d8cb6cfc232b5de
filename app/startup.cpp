// The start-up handlers of the main window.

#include "app/chrome/rounded_corners.h"
#include "app/lifecycle/cache_folder.h"
#include "app/lifecycle/desktop_shortcut.h"
#include "app/main_form.h"
#include "app/net/check_internet_connection.h"
#include "app/version/read_version_value.h"
#include "platform/application.h"
#include "platform/browser_loader.h"
#include "platform/dialogs.h"

void TMainForm::FormCreate() {
  LabelNuevaActualizacion.SetCaption(ReadVersionValue("FileVersion"));
  VersionApp.SetCaption(ReadVersionValue("FileVersion"));

  CreateDesktopShortcut();
  SetRoundedCorners(Form, true);

  // Taken once for the whole run: the web application or the offline notice.
  if (CheckInternetConnection()) {
    WVWindowParent1.SetVisible(true);
    WVWindowParentActualizacion.SetVisible(false);
  } else {
    WVWindowParent1.SetVisible(false);
    WVWindowParentActualizacion.SetVisible(false);
  }
}

void TMainForm::FormShow() {
  DeleteCacheFolder();
  platform::SleepWhileTheEngineStarts(loader_, settings_.ShowPauseMilliseconds);
  if (!CheckInternetConnection()) return;

  if (loader_.InitializationError())
    platform::ShowMessage(loader_.ErrorMessage());
  else if (loader_.Initialized())
    CreateBrowsers();
  else
    Timer1.SetEnabled(true);
}

void TMainForm::Timer1Timer() {
  Timer1.SetEnabled(false);
  if (loader_.Initialized())
    CreateBrowsers();
  else
    Timer1.SetEnabled(true);
}

void TMainForm::WVBrowser1InitializationError(std::int32_t, const std::string& aErrorMessage) {
  ReportInitializationError(aErrorMessage);
}

void TMainForm::WVBrowserActualizacionInitializationError(std::int32_t, const std::string& aErrorMessage) {
  ReportInitializationError(aErrorMessage);
}

// Both browsers report only while the web application is shown and the computer is online.
void TMainForm::ReportInitializationError(const std::string& aErrorMessage) {
  if (ShowsTheWebApplicationOnline()) platform::ShowMessage(aErrorMessage);
}
