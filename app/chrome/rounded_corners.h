#pragma once

#include "platform/form.h"

// Asks the window system for rounded (or square) corners of the window.
void SetRoundedCorners(platform::Form& form, bool rounded);
