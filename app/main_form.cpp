#include "app/main_form.h"

#include "app/browser/addresses.h"

#include <chrono>

namespace {
constexpr const char* kFormData = "/com/tarnwell/QuelvoPlayer/main-form.ui";
constexpr const char* kFormStyle = "/com/tarnwell/QuelvoPlayer/main-form.css";
}  // namespace

TMainForm::TMainForm(platform::BrowserLoader& loader, MainFormSettings settings)
    : Form(kFormData, kFormStyle, "MainForm"),
      WVWindowParent1(Form.FindControl("WVWindowParent1")),
      WVWindowParentActualizacion(Form.FindControl("WVWindowParentActualizacion")),
      ImageNoInternet(Form.FindControl("ImageNoInternet")),
      Label1(Form.FindLabel("Label1")),
      Label2(Form.FindLabel("Label2")),
      LabelNuevaActualizacion(Form.FindLabel("LabelNuevaActualizacion")),
      VersionApp(Form.FindLabel("VersionApp")),
      CaptionForm(Form.FindLabel("CaptionForm")),
      Timer1(settings.Timer1Interval, true),
      TimerActualizacion(settings.TimerActualizacionInterval, false),
      TimerExitApp(settings.TimerExitAppInterval, false),
      WVBrowser1(loader),
      WVBrowserActualizacion(loader),
      loader_(loader),
      settings_(settings) {
  WVBrowser1.DefaultURL = WebApplicationURL();
  WVBrowser1.ReloadAfterProcessEndInterval = std::chrono::milliseconds(settings.BrowserReloadAfterProcessEndInterval);
  WVBrowserActualizacion.DefaultURL = UpdateFileURL();
  WVBrowserActualizacion.ShareProcessWith(WVBrowser1);

  Form.OnShow = [this] { FormShow(); };
  Timer1.OnTimer = [this] { Timer1Timer(); };
  WVBrowser1.OnAfterCreated = [this] { WVBrowser1AfterCreated(); };
  WVBrowser1.OnDocumentTitleChanged = [this] { WVBrowser1DocumentTitleChanged(); };
  WVBrowser1.OnInitializationError = [this](std::int32_t code, const std::string& message) {
    WVBrowser1InitializationError(code, message);
  };
  WVBrowserActualizacion.OnInitializationError = [this](std::int32_t code, const std::string& message) {
    WVBrowserActualizacionInitializationError(code, message);
  };

  FormCreate();
}
