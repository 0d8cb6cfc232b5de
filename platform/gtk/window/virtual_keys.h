#pragma once

// Windows virtual-key numbers, in which the program names keys, and GDK key symbols.

#include "platform/keyboard.h"

#include <gdk/gdk.h>

#include <optional>

namespace platform::gtk {

// The key symbol of a virtual key; 0 for keys this keyboard mapping does not know. Letters and
// the "=+" and "-_" keys depend on Shift.
guint KeyvalOfVirtualKey(VirtualKey virtualKey, bool shifted);

// The virtual key of a key symbol, whichever modifiers made it; empty for symbols without one.
std::optional<VirtualKey> VirtualKeyOfKeyval(guint keyval);

}  // namespace platform::gtk
