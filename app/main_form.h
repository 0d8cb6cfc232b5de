#pragma once

#include "platform/browser.h"
#include "platform/browser_loader.h"
#include "platform/form.h"
#include "platform/keyboard.h"
#include "platform/timer.h"
#include "platform/tray_icon.h"

#include <cstdint>
#include <span>
#include <string>

// Pauses and intervals of the main window. The program uses these values; tests may shorten them.
struct MainFormSettings {
  unsigned ShowPauseMilliseconds = 1000;
  unsigned Timer1Interval = 100;
  unsigned TimerActualizacionInterval = 10000;
  unsigned TimerExitAppInterval = 100;
  // The least time between two reloads of the page after its web process ended.
  unsigned BrowserReloadAfterProcessEndInterval = 10000;
  // The pause after the full-screen notice, before the window changes.
  unsigned FullScreenNoticePauseMilliseconds = 500;
  // How long the full-screen notice stays over the window.
  unsigned FullScreenNoticeMilliseconds = 10000;
  // The farewell notice's time on the screen before the program ends.
  unsigned FarewellPauseMilliseconds = 500;
};

// The program's main window. Its handlers are defined in the folders of their subsystems.
class TMainForm {
 public:
  explicit TMainForm(platform::BrowserLoader& loader, MainFormSettings settings = {});
  ~TMainForm();
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // Start-up
  void FormCreate();
  void FormShow();
  void Timer1Timer();
  void WVBrowser1InitializationError(std::int32_t aErrorCode, const std::string& aErrorMessage);
  void WVBrowserActualizacionInitializationError(std::int32_t aErrorCode, const std::string& aErrorMessage);

  // Browser host
  void CreateBrowsers();
  void WVBrowser1AfterCreated();
  void WVBrowser1DocumentTitleChanged();
  void DimPage();
  void RestorePage();
  void FocusBrowser();
  void SendKeysToPage(std::span<const platform::KeyPress> keys);
  void LabelAyudaClick();
  void MenuAbrirClick();
  void MenuAcercaClick();
  void MenuHistorialClick();
  void MenuCerrarHistorialClick();

  // Title bar, caption buttons and menus
  void CaptionFormMouseDown(platform::TMouseButton Button);
  void CaptionFormClick();
  void ImageIconoClick();
  void LabelMenuClick();
  void LabelMenuMouseEnter();
  void LabelMenuMouseLeave();
  void LabelAyudaMouseEnter();
  void LabelAyudaMouseLeave();
  void LabelMinimizeMouseEnter();
  void LabelMinimizeMouseLeave();
  void LabelMaximizeMouseEnter();
  void LabelMaximizeMouseLeave();
  void LabelCloseMouseEnter();
  void LabelCloseMouseLeave();
  void LabelMinimizeClick();
  void MenuSistemaMinimizarClick();
  void MenuReportarProblemaClick();
  void PnlBottomMouseDown(platform::TMouseButton Button);
  void PnlBottomMouseMove();
  void PnlRightMouseDown(platform::TMouseButton Button);
  void PnlRightMouseMove();

  // Exit flow
  void ConfirmExit();
  void ShowFarewellNotice();
  void LabelCloseClick();
  void MenuSalirClick();
  void MenuSistemaSalirClick();
  void FormCloseQuery(bool& CanClose);
  void FormClose();
  void TimerExitAppTimer();

  // Window states and full screen
  void LabelMaximizeClick();
  void MenuSistemaMaximizeClick();
  void ShowFullScreenNotice();
  void HideFullScreenNotice();
  void FormKeyDown(platform::VirtualKey Key);
  void FormWindowStateChange();
  void WVBrowser1AcceleratorKeyPressed(const platform::AcceleratorKeyPressedEventArgs* aArgs);

  // Update check
  void FormActivate();
  void TimerActualizacionTimer();
  void BuscarActualizacionClick();
  void WVBrowserActualizacionNavigationCompleted(const platform::NavigationCompletedEventArgs* aArgs);
  void WVBrowserActualizacionExecuteScriptCompleted(std::int32_t aErrorCode, const std::string& aResultObjectAsJson);
  void WVBrowserActualizacionDocumentTitleChanged();

  // Executable fingerprint
  void MenuSHA256Click();

  platform::Form Form;
  platform::Control WVWindowParent1;
  platform::Control WVWindowParentActualizacion;
  platform::Control ImageNoInternet;
  platform::Label Label1;
  platform::Label Label2;
  platform::Label LabelNuevaActualizacion;
  platform::Label VersionApp;
  platform::Control PanelCaption;
  platform::Label CaptionForm;
  platform::Control ImageIcono;
  platform::Label LabelMenu;
  platform::Label LabelAyuda;
  platform::Label LabelMinimize;
  platform::Label LabelMaximize;
  platform::Label LabelClose;
  platform::Control PnlBottom;
  platform::Control PnlRight;
  platform::Control PanelFullScreenNotice;
  platform::Label LabelFullScreenNoticeTitle;
  platform::Label LabelFullScreenNoticeText;
  platform::PopupMenu PopupMenu;
  platform::MenuItem MenuAbrir;
  platform::MenuItem Separator4;
  platform::MenuItem MenuHistorial;
  platform::MenuItem MenuCerrarHistorial;
  platform::MenuItem Separator5;
  platform::MenuItem BuscarActualizacion;
  platform::MenuItem MenuSHA256;
  platform::MenuItem MenuReportarProblema;
  platform::MenuItem MenuAcerca;
  platform::MenuItem Separator2;
  platform::MenuItem MenuSalir;
  platform::PopupMenu PopupMenuSistema;
  platform::MenuItem MenuSistemaMinimizar;
  platform::MenuItem MenuSistemaMaximize;
  platform::MenuItem MenuSistemaSalir;
  platform::Timer Timer1;
  platform::Timer TimerActualizacion;
  platform::Timer TimerExitApp;
  platform::Timer TimerFullScreenNotice;
  platform::Browser WVBrowser1;
  platform::Browser WVBrowserActualizacion;
  platform::TrayIcon TrayIcon;

 private:
  // The commands of the title bar and the menus, from one table; then each subsystem wires the
  // other events of its own controls.
  void ConnectCommands();
  void ConnectTitleBar();
  void ConnectMenus();
  void ConnectTrayIcon();
  void ConnectWindowStates();
  void ConnectExitFlow();
  void ConnectUpdateCheck();

  void EnterFullScreen();
  void LeaveFullScreen();
  void ShowNormalWindow();

  void ReportInitializationError(const std::string& aErrorMessage);
  void ShowUpdateResult();
  // The web application's host is shown and the computer is online: what the commands that need
  // the web application ask first.
  bool ShowsTheWebApplicationOnline();
  void ColorCaptionButton(platform::Label& button, platform::TColor color);

  platform::BrowserLoader& loader_;
  MainFormSettings settings_;
  // One of the update check's dialogs is open: a tick of the update timer meanwhile opens no other.
  bool updateDialogOpen_ = false;
};
