// Whether a newer version has been published: checked once after each activation of the window,
// and on request from the main menu.

#include "app/browser/addresses.h"
#include "app/main_form.h"
#include "app/update/version_text.h"
#include "app/version/read_version_value.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/open_url.h"

#include <cstdint>
#include <string>

namespace {

constexpr const char* kUpdateServiceError = "Error en el servicio de actualización.";
constexpr std::uint64_t kLargestUpdateFileBytes = 64 * 1024;

// Marks an update dialog as open for as long as it exists.
class OpenUpdateDialog {
 public:
  explicit OpenUpdateDialog(bool& open) : open_(open) { open_ = true; }
  ~OpenUpdateDialog() { open_ = false; }
  OpenUpdateDialog(const OpenUpdateDialog&) = delete;
  OpenUpdateDialog& operator=(const OpenUpdateDialog&) = delete;

 private:
  bool& open_;
};

void ShowUpdateServiceError() {
  platform::QuestionDlg(platform::ApplicationTitle(), kUpdateServiceError, platform::mtError,
                        {{platform::mrOk, "Aceptar"}}, 0);
}

}  // namespace

void TMainForm::ConnectUpdateCheck() {
  // The update file is a version number: a huge answer, one that would be saved as a download,
  // or the server's error answer is refused, and read as the error page it leaves: never held,
  // saved, or taken for a version.
  WVBrowserActualizacion.MaximumPageBytes = kLargestUpdateFileBytes;
  WVBrowserActualizacion.SavesDownloads = false;
  WVBrowserActualizacion.ShowsErrorAnswers = false;
  // Nobody sees its page: a dialog of it would stand over the window for no one's reason.
  WVBrowserActualizacion.ShowsPageDialogs = false;
  Form.OnActivate = [this] { FormActivate(); };
  TimerActualizacion.OnTimer = [this] { TimerActualizacionTimer(); };
  WVBrowserActualizacion.OnNavigationCompleted = [this](const platform::NavigationCompletedEventArgs* aArgs) {
    WVBrowserActualizacionNavigationCompleted(aArgs);
  };
  WVBrowserActualizacion.OnExecuteScriptCompleted = [this](std::int32_t code, const std::string& json) {
    WVBrowserActualizacionExecuteScriptCompleted(code, json);
  };
  WVBrowserActualizacion.OnDocumentTitleChanged = [this] { WVBrowserActualizacionDocumentTitleChanged(); };
}

// Arming an armed timer does not restart it: activating the window again does not put the check off.
void TMainForm::FormActivate() {
  const bool online = ShowsTheWebApplicationOnline();
  TimerActualizacion.SetEnabled(online);
  BuscarActualizacion.SetVisible(online);
}

// Speaks only when a newer version has been published; offline it tries again at the next tick.
void TMainForm::TimerActualizacionTimer() {
  if (!ShowsTheWebApplicationOnline()) return;
  VersionApp.SetCaption(ReadVersionValue("FileVersion"));
  const UpdateComparison comparison = CompareVersionTexts(VersionApp.Caption(), LabelNuevaActualizacion.Caption());
  TimerActualizacion.SetEnabled(false);
  if (comparison == UpdateComparison::NewerVersion && !updateDialogOpen_) BuscarActualizacionClick();
}

// Judges by the text of the last completed read; the fresh one serves the next check.
void TMainForm::BuscarActualizacionClick() {
  if (ShowsTheWebApplicationOnline()) {
    WVBrowserActualizacion.Navigate(UpdateFileURL());
    ShowUpdateResult();
  } else {
    OpenUpdateDialog open(updateDialogOpen_);
    ShowUpdateServiceError();
  }
}

void TMainForm::ShowUpdateResult() {
  VersionApp.SetCaption(ReadVersionValue("FileVersion"));
  if (LabelNuevaActualizacion.Caption().empty()) return;
  const std::string title = platform::ApplicationTitle();
  const std::string local = VersionApp.Caption();
  OpenUpdateDialog open(updateDialogOpen_);

  switch (CompareVersionTexts(local, LabelNuevaActualizacion.Caption())) {
    case UpdateComparison::NewerVersion: {
      LabelNuevaActualizacion.SetCaption(TrimVersionText(LabelNuevaActualizacion.Caption()));
      DimPage();
      const int answer = platform::QuestionDlg(
          title,
          "Su versión de la aplicación es la v" + local + "." + "\r\n" + "La última versión de la aplicación es la v" +
              LabelNuevaActualizacion.Caption() + "." + "\r\n" + "¿Quieres ir a Tarnwell para actualizar la aplicación?",
          platform::mtInformation, {{platform::mrOk, "Si"}, {platform::mrNo, "No"}}, 0);
      if (answer == platform::mrOk) {
        ConfirmExit();
        platform::OpenURL(VendorURL("/"));
      }
      break;
    }
    case UpdateComparison::UpToDate:
      DimPage();
      platform::QuestionDlg(title, "Estás utilizando la última versión de " + title + ".", platform::mtInformation,
                            {{platform::mrOk, "Aceptar"}}, 0);
      break;
    case UpdateComparison::Unreadable:
      // What was read is no version (an error page, a failed read): never offered as the latest one.
      DimPage();
      ShowUpdateServiceError();
      break;
  }
  RestorePage();
  WVWindowParent1.SetFocus();
}
