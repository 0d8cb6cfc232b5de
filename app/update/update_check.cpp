// Whether a newer version has been published.

#include "app/main_form.h"

void TMainForm::BuscarActualizacionClick() {}
