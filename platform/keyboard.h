#pragma once

#include "platform/control.h"

#include <cstdint>
#include <span>

namespace platform {

// A key named by its Windows virtual-key number, the numbers the web application's commands are
// written in. The letters, digits and function keys run in order (A to Z, Digit0 to Digit9, F1
// to F24), so that the keys between the named ones are their numbers too.
enum class VirtualKey : std::uint8_t {
  Back = 0x08,
  Tab = 0x09,
  Return = 0x0D,
  Shift = 0x10,
  Control = 0x11,
  Alt = 0x12,
  Escape = 0x1B,
  Space = 0x20,
  PageUp = 0x21,
  PageDown = 0x22,
  End = 0x23,
  Home = 0x24,
  Left = 0x25,
  Up = 0x26,
  Right = 0x27,
  Down = 0x28,
  Insert = 0x2D,
  Delete = 0x2E,
  Digit0 = 0x30,
  Digit9 = 0x39,
  A = 0x41,
  R = 0x52,
  X = 0x58,
  Z = 0x5A,
  KeypadAdd = 0x6B,
  KeypadSubtract = 0x6D,
  F1 = 0x70,
  F2 = 0x71,
  F4 = 0x73,
  F5 = 0x74,
  F11 = 0x7A,
  F12 = 0x7B,
  F24 = 0x87,
  Plus = 0xBB,   // the "=+" key
  Minus = 0xBD,  // the "-_" key
};

// The key `offset` places after `first` in its run (F1 + 4 is F5).
constexpr VirtualKey operator+(VirtualKey first, int offset) {
  return static_cast<VirtualKey>(static_cast<int>(first) + offset);
}
// How many places `key` lies after `first` in its run (F5 - F1 is 4).
constexpr int operator-(VirtualKey key, VirtualKey first) { return static_cast<int>(key) - static_cast<int>(first); }

// One key going down or up.
struct KeyPress {
  VirtualKey virtualKey;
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
