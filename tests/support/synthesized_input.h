#pragma once

#include <string_view>

// Mouse and keys for a desktop where no program may move the pointer or press keys for the user
// (Wayland): the events the window system would have sent are put in this process's own event
// queue, as the toolkit would have made them from the compositor's input.
namespace synthesized_input {

// Whether this process shows its windows on a Wayland compositor.
bool OnWayland();

// The pointer goes to (screenX, screenY) in the coordinates that this process's windows report
// for themselves: the window under it gets the crossing and the motion.
void MovePointer(int screenX, int screenY);
void PressButton(int button);
void ReleaseButton(int button);

// Keys in xdotool's notation ("Escape", "alt+F11"), typed into this process's active window.
// False when a name is unknown or no window of this process is active.
bool TypeKeys(std::string_view keys);

// Closes the pop-up menus of this process with Escape, as the user would.
void EscapeFromMenus();

}  // namespace synthesized_input
