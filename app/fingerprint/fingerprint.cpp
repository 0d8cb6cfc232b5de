// The executable's SHA-256 fingerprint and its virus report.

#include "app/main_form.h"

void TMainForm::MenuSHA256Click() {}
