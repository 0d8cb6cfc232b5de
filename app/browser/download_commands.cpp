// The menu commands that show and hide the browser's download list.

#include "app/main_form.h"
#include "app/net/check_internet_connection.h"

void TMainForm::MenuHistorialClick() {
  if (WVWindowParent1.Visible() && CheckInternetConnection()) WVBrowser1.OpenDefaultDownloadDialog();
}

void TMainForm::MenuCerrarHistorialClick() {
  if (WVWindowParent1.Visible() && CheckInternetConnection()) WVBrowser1.CloseDefaultDownloadDialog();
}
