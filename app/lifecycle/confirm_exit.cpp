#include "app/main_form.h"

void TMainForm::ConfirmExit() {}
