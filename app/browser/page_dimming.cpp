// Half brightness over the page while the program's own dialogs are open.

#include "app/main_form.h"

void TMainForm::DimPage() { WVBrowser1.ExecuteScript("document.documentElement.style.filter = \"brightness(50%)\";"); }

void TMainForm::RestorePage() { WVBrowser1.ExecuteScript("document.documentElement.style.filter = \"none\";"); }
