#pragma once

#include "app/main_form.h"

class ProgramUnderTest;

#include <ostream>

// What the user sees of the main window's state: its size, the title bar, the corners and where
// the browser's host lies.
struct WindowLook {
  int width = 0;
  int height = 0;
  platform::TWindowState state = platform::wsNormal;
  bool titleBar = false;
  platform::TCornerPreference corners = platform::cpDefault;
  int hostTop = 0;
  int hostHeight = 0;

  bool operator==(const WindowLook&) const = default;
};

void PrintTo(const WindowLook& look, std::ostream* out);

// The window as it is now. The host's place is where it lies on the screen while it shows, and
// what it was given while hidden.
WindowLook LookOf(TMainForm& form);

// The normal window at its design size, and full screen on the window's monitor.
WindowLook NormalLook();
WindowLook FullScreenLook(TMainForm& form);

// Runs the event loop until the window looks so; false when it did not within ten seconds.
bool WaitForLook(TMainForm& form, const WindowLook& look);

// The program's main window, online, on the screen in its normal look (null, the failure
// recorded, when it did not come to it); each run of its state-change handler counts in
// `stateChanges`.
TMainForm* ShowCountingStateChanges(ProgramUnderTest& program, const MainFormSettings& settings, unsigned& stateChanges);
