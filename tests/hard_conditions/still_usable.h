#pragma once

#include "app/main_form.h"

// What each hard case ends with: the program still answers its user.

// The close button lights up under the real mouse, on the screen and not only in the control.
void ExpectCloseButtonLightsUp(TMainForm& form);

// The close button asks "¿Estás seguro...?" from inside the program's own event loop; "Si" ends
// that loop, after which the program returns status 0.
void ExpectExitAsksAndEnds(TMainForm& form);
