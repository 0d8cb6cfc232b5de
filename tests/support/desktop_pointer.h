#pragma once

#include "platform/control.h"
#include "platform/form.h"

#include <cstdint>
#include <string>

// The real mouse and keyboard of the test desktop, driven through the X server's test extension
// (xdotool), and what the screen shows. On Wayland, where no program may drive them, the mouse
// and the keys are the events the toolkit would have made of them (synthesized_input.h).
namespace desktop {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int Right() const { return x + width; }
  int CenterX() const { return x + width / 2; }
  int CenterY() const { return y + height / 2; }
};

// Where a control lies in its window, and where the window lies on the screen.
Rect InWindow(const platform::Control& control);
Rect OnScreen(const platform::Form& form);
Rect OnScreen(const platform::Control& control);

// The window manager itself counts the form's window as the active one (the root window's
// _NET_ACTIVE_WINDOW), not only the program: the window manager's key bindings act on its own
// idea of the active window, which follows the program's focus by a moment. On Wayland, where
// no such property exists, the toolkit's word.
bool ActiveForTheWindowManager(const platform::Form& form);

void MoveMouse(int screenX, int screenY);
void PressButton(int button = 1);
void ReleaseButton(int button = 1);
void Click(int button = 1);
// Keys in xdotool's notation ("Escape", "alt+F11") typed into the active window.
bool TypeKeys(const std::string& keys);
// X11 only. Runs an xdotool command line (arguments after "xdotool"); true when it succeeded.
bool Xdotool(const std::string& arguments);

// The colour of a screen pixel as RGB (0xRRGGBB).
std::uint32_t ScreenPixel(int screenX, int screenY);

}  // namespace desktop
