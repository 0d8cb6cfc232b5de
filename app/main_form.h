#pragma once

#include "platform/browser.h"
#include "platform/browser_loader.h"
#include "platform/form.h"
#include "platform/keyboard.h"
#include "platform/timer.h"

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
};

// The program's main window. Its handlers are defined in the folders of their subsystems.
class TMainForm {
 public:
  explicit TMainForm(platform::BrowserLoader& loader, MainFormSettings settings = {});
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

  platform::Form Form;
  platform::Control WVWindowParent1;
  platform::Control WVWindowParentActualizacion;
  platform::Control ImageNoInternet;
  platform::Label Label1;
  platform::Label Label2;
  platform::Label LabelNuevaActualizacion;
  platform::Label VersionApp;
  platform::Label CaptionForm;
  platform::Timer Timer1;
  platform::Timer TimerActualizacion;
  platform::Timer TimerExitApp;
  platform::Browser WVBrowser1;
  platform::Browser WVBrowserActualizacion;

 private:
  void ReportInitializationError(const std::string& aErrorMessage);

  platform::BrowserLoader& loader_;
  MainFormSettings settings_;
};
