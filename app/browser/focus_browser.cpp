// The focus step that most handlers end with: the keyboard goes back to the page.

#include "app/main_form.h"
#include "app/net/check_internet_connection.h"

void TMainForm::FocusBrowser() {
  if (WVWindowParent1.Visible() && CheckInternetConnection()) WVWindowParent1.SetFocus();
}
