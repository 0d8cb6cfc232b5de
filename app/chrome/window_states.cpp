// The normal window and full screen.

#include "app/main_form.h"

void TMainForm::LabelMaximizeClick() {}

void TMainForm::MenuSistemaMaximizeClick() {}
