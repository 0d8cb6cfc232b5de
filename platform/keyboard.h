#pragma once

#include "platform/form.h"

#include <cstdint>
#include <span>

namespace platform {

// One key going down or up, named by its Windows virtual-key number (0x70 F1, 0x11 Ctrl,
// 0x41 A, ...), the numbers the web application's commands are written in.
struct KeyPress {
  std::uint8_t virtualKey;
  bool down;
};

// Queues `keys`, in order, in the input stream of the window of `control`: they reach the
// control that has the keyboard focus there as typed keys, after the caller returns. Ctrl,
// Shift and Alt held down apply to the keys that follow. Keys without a counterpart on this
// keyboard, and windows not on the screen, are passed over.
void SendKeyPresses(const Control& control, std::span<const KeyPress> keys);

// The modifier keys held: during a key or mouse event the ones that event carries, otherwise the
// keyboard's state now.
struct TShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};
TShiftState GetKeyShiftState();

}  // namespace platform
