#pragma once

// Windows virtual-key numbers, in which the program names keys, and GDK key symbols.

#include <gdk/gdk.h>

#include <cstdint>
#include <optional>

namespace platform::gtk {

// The key symbol of a virtual key; 0 for keys this keyboard mapping does not know. Letters and
// the "=+" and "-_" keys depend on Shift.
guint KeyvalOfVirtualKey(std::uint8_t virtualKey, bool shifted);

// The virtual key of a key symbol, whichever modifiers made it; empty for symbols without one.
std::optional<std::uint16_t> VirtualKeyOfKeyval(guint keyval);

}  // namespace platform::gtk
