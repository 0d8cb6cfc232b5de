// The browser host handlers of the main window.

#include "app/application_title.h"
#include "app/main_form.h"
#include "app/net/check_internet_connection.h"
#include "app/version/read_version_value.h"

#include <string>

void TMainForm::CreateBrowsers() {
  // A browser that exists or is being created already ignores the request.
  WVBrowser1.CreateBrowser(WVWindowParent1);
  WVBrowserActualizacion.CreateBrowser(WVWindowParentActualizacion);
}

// Before the first navigation: the page is the web application's alone, the browser adds nothing.
void TMainForm::WVBrowser1AfterCreated() {
  WVBrowser1.SetZoomControlEnabled(false);
  WVBrowser1.SetZoomFactor(1.0);
  WVBrowser1.SetDefaultContextMenusEnabled(false);
  WVBrowser1.SetDevToolsEnabled(false);
  WVBrowser1.SetBrowserAcceleratorKeysEnabled(false);
}

void TMainForm::WVBrowser1DocumentTitleChanged() {
  if (ShowsTheWebApplicationOnline())
    Form.SetCaption(WVBrowser1.DocumentTitle());
  else
    Form.SetCaption(std::string(kApplicationTitle) + " v" + ReadVersionValue("FileVersion"));
}

// Asks whether the computer is online (one probe) only while the web application's host shows.
bool TMainForm::ShowsTheWebApplicationOnline() { return WVWindowParent1.Visible() && CheckInternetConnection(); }

void TMainForm::FocusBrowser() {
  if (ShowsTheWebApplicationOnline()) WVWindowParent1.SetFocus();
}
