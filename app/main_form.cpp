/*
 * Builds the main window and wires it up. The initializer list looks up the controls, labels and
 * menu items by name in the form's resource, the body and the Connect methods point events at the
 * handler methods, and FormCreate runs once all that is in place. The handlers are lambdas that
 * capture this, so they are good only as long as the object lives at the same address. The
 * browsers get their settings here but are created later, when FormShow or Timer1Timer finds the
 * loader initialized.
 */
#include "app/main_form.h"

#include "app/browser/addresses.h"
#include "app/program_identity.h"

#include <chrono>

// Members are initialized in the order the class declares them, whatever the order here. Form is
// declared first, so the lookups have a form to search. The timers read the parameter settings,
// because settings_ is declared after them and is not yet filled.
TMainForm::TMainForm(platform::BrowserLoader& loader, MainFormSettings settings)
    : Form(ProgramResource("main-form.ui"), ProgramResource("main-form.css"), "MainForm"),
      WVWindowParent1(Form.FindControl("WVWindowParent1")),
      WVWindowParentActualizacion(Form.FindControl("WVWindowParentActualizacion")),
      ImageNoInternet(Form.FindControl("ImageNoInternet")),
      Label1(Form.FindLabel("Label1")),
      Label2(Form.FindLabel("Label2")),
      LabelNuevaActualizacion(Form.FindLabel("LabelNuevaActualizacion")),
      VersionApp(Form.FindLabel("VersionApp")),
      PanelCaption(Form.FindControl("PanelCaption")),
      CaptionForm(Form.FindLabel("CaptionForm")),
      ImageIcono(Form.FindControl("ImageIcono")),
      LabelMenu(Form.FindLabel("LabelMenu")),
      LabelAyuda(Form.FindLabel("LabelAyuda")),
      LabelMinimize(Form.FindLabel("LabelMinimize")),
      LabelMaximize(Form.FindLabel("LabelMaximize")),
      LabelClose(Form.FindLabel("LabelClose")),
      PnlBottom(Form.FindControl("PnlBottom")),
      PnlRight(Form.FindControl("PnlRight")),
      PanelFullScreenNotice(Form.FindControl("PanelFullScreenNotice")),
      LabelFullScreenNoticeTitle(Form.FindLabel("LabelFullScreenNoticeTitle")),
      LabelFullScreenNoticeText(Form.FindLabel("LabelFullScreenNoticeText")),
      PopupMenu(Form.FindMenu("PopupMenu")),
      MenuAbrir(Form.FindMenuItem("MenuAbrir")),
      Separator4(Form.FindMenuItem("Separator4")),
      MenuHistorial(Form.FindMenuItem("MenuHistorial")),
      MenuCerrarHistorial(Form.FindMenuItem("MenuCerrarHistorial")),
      Separator5(Form.FindMenuItem("Separator5")),
      BuscarActualizacion(Form.FindMenuItem("BuscarActualizacion")),
      MenuSHA256(Form.FindMenuItem("MenuSHA256")),
      MenuReportarProblema(Form.FindMenuItem("MenuReportarProblema")),
      MenuAcerca(Form.FindMenuItem("MenuAcerca")),
      Separator2(Form.FindMenuItem("Separator2")),
      MenuSalir(Form.FindMenuItem("MenuSalir")),
      PopupMenuSistema(Form.FindMenu("PopupMenuSistema")),
      MenuSistemaMinimizar(Form.FindMenuItem("MenuSistemaMinimizar")),
      MenuSistemaMaximize(Form.FindMenuItem("MenuSistemaMaximize")),
      MenuSistemaSalir(Form.FindMenuItem("MenuSistemaSalir")),
      Timer1(settings.Timer1Interval, true),
      TimerActualizacion(settings.TimerActualizacionInterval, false),
      TimerExitApp(settings.TimerExitAppInterval, false),
      TimerFullScreenNotice(settings.FullScreenNoticeMilliseconds, false),
      WVBrowser1(loader),
      WVBrowserActualizacion(loader),
      loader_(loader),
      settings_(settings) {
  WVBrowser1.DefaultURL = WebApplicationURL();
  // The setting is a bare number, so its unit is given here: the default 10000 is ten seconds.
  WVBrowser1.ReloadAfterProcessEndInterval = std::chrono::milliseconds(settings.BrowserReloadAfterProcessEndInterval);
  WVBrowser1.NotificationIconFile = ProgramIconFile();
  WVBrowserActualizacion.DefaultURL = UpdateFileURL();
  WVBrowserActualizacion.ShareProcessWith(WVBrowser1);

  Form.OnShow = [this] { FormShow(); };
  // Timer1Timer switches the timer off and, while the loader is still not initialized, on again,
  // so it polls until CreateBrowsers can run.
  Timer1.OnTimer = [this] { Timer1Timer(); };
  WVBrowser1.OnAfterCreated = [this] { WVBrowser1AfterCreated(); };
  WVBrowser1.OnDocumentTitleChanged = [this] { WVBrowser1DocumentTitleChanged(); };
  WVBrowser1.OnInitializationError = [this](std::int32_t code, const std::string& message) {
    WVBrowser1InitializationError(code, message);
  };
  WVBrowserActualizacion.OnInitializationError = [this](std::int32_t code, const std::string& message) {
    WVBrowserActualizacionInitializationError(code, message);
  };

  ConnectCommands();
  ConnectTitleBar();
  ConnectMenus();
  ConnectTrayIcon();
  ConnectWindowStates();
  ConnectExitFlow();
  // Besides wiring events, this caps the update browser's page size and turns off its downloads,
  // error answers and page dialogs, so it belongs before the first load.
  ConnectUpdateCheck();

  // Comes last because it writes to the labels and hosts found above. It also probes the
  // connection, which blocks: where the probe goes unanswered, construction waits up to 21
  // seconds.
  FormCreate();
}

// Form comes first, so it goes last: its window could still run the handlers of its controls
// while the timers, browsers and tray icon that they reach go. They go first, before any of them.
// (Timers and browsers drop their own handlers as they go, and none runs without the event loop.)
TMainForm::~TMainForm() { Form.ReleaseHandlers(); }
