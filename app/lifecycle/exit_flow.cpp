// The ways out of the program.

#include "app/main_form.h"

void TMainForm::LabelCloseClick() {}

void TMainForm::MenuSalirClick() {}

void TMainForm::MenuSistemaSalirClick() {}
