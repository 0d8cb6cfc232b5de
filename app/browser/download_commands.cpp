// The menu commands that show and hide the browser's download list.

#include "app/main_form.h"

void TMainForm::MenuHistorialClick() {
  if (ShowsTheWebApplicationOnline()) WVBrowser1.OpenDefaultDownloadDialog();
}

void TMainForm::MenuCerrarHistorialClick() {
  if (ShowsTheWebApplicationOnline()) WVBrowser1.CloseDefaultDownloadDialog();
}
