#pragma once

#include "platform/form.h"

// Pointer input made by the test for the browser in `host`, queued like the window system's
// own events: the page sees them as the user's.
// Clicks are made at (60, 60) in the page.
void RightClickPage(const platform::Control& host);
void CtrlWheelOverPage(const platform::Control& host, bool up);
void PinchPage(const platform::Control& host, double scale);  // a touchpad pinch

// A pop-up menu is on the screen.
bool PopupMenuShowing();
