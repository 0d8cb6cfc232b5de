#include "platform/gtk/virtual_keys.h"

#include <array>
#include <utility>

namespace platform::gtk {
namespace {

struct KeyName {
  std::uint8_t virtualKey;
  guint keyval;
};

// The keys outside the letter, digit and function key ranges. The first symbol of a virtual key
// is the one typed for it; the others are the same key as other layouts or modifiers give it.
constexpr std::array kNamedKeys{
    KeyName{0x08, GDK_KEY_BackSpace}, KeyName{0x09, GDK_KEY_Tab},       KeyName{0x09, GDK_KEY_ISO_Left_Tab},
    KeyName{0x0D, GDK_KEY_Return},    KeyName{0x0D, GDK_KEY_KP_Enter},  KeyName{0x10, GDK_KEY_Shift_L},
    KeyName{0x10, GDK_KEY_Shift_R},   KeyName{0x11, GDK_KEY_Control_L}, KeyName{0x11, GDK_KEY_Control_R},
    KeyName{0x12, GDK_KEY_Alt_L},     KeyName{0x12, GDK_KEY_Alt_R},     KeyName{0x12, GDK_KEY_Meta_L},
    KeyName{0x1B, GDK_KEY_Escape},    KeyName{0x20, GDK_KEY_space},     KeyName{0x21, GDK_KEY_Page_Up},
    KeyName{0x22, GDK_KEY_Page_Down}, KeyName{0x23, GDK_KEY_End},       KeyName{0x24, GDK_KEY_Home},
    KeyName{0x25, GDK_KEY_Left},      KeyName{0x26, GDK_KEY_Up},        KeyName{0x27, GDK_KEY_Right},
    KeyName{0x28, GDK_KEY_Down},      KeyName{0x2D, GDK_KEY_Insert},    KeyName{0x2E, GDK_KEY_Delete},
    KeyName{0x6B, GDK_KEY_KP_Add},    KeyName{0x6D, GDK_KEY_KP_Subtract},
};

// Keys whose symbol follows Shift: the unshifted symbol, then the shifted one.
struct ShiftedKeyName {
  std::uint8_t virtualKey;
  guint keyval;
  guint shiftedKeyval;
};
constexpr std::array kShiftedKeys{
    ShiftedKeyName{0xBB, GDK_KEY_equal, GDK_KEY_plus},  // the "=+" key
    ShiftedKeyName{0xBD, GDK_KEY_minus, GDK_KEY_underscore},
};

}  // namespace

guint KeyvalOfVirtualKey(std::uint8_t virtualKey, bool shifted) {
  if (virtualKey >= 0x41 && virtualKey <= 0x5A) return (shifted ? GDK_KEY_A : GDK_KEY_a) + (virtualKey - 0x41);
  if (virtualKey >= 0x30 && virtualKey <= 0x39) return GDK_KEY_0 + (virtualKey - 0x30);
  if (virtualKey >= 0x70 && virtualKey <= 0x87) return GDK_KEY_F1 + (virtualKey - 0x70);  // F1 .. F24
  for (const ShiftedKeyName& key : kShiftedKeys)
    if (key.virtualKey == virtualKey) return shifted ? key.shiftedKeyval : key.keyval;
  for (const KeyName& key : kNamedKeys)
    if (key.virtualKey == virtualKey) return key.keyval;
  return 0;
}

std::optional<std::uint16_t> VirtualKeyOfKeyval(guint keyval) {
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return static_cast<std::uint16_t>(0x41 + (keyval - GDK_KEY_a));
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return static_cast<std::uint16_t>(0x41 + (keyval - GDK_KEY_A));
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return static_cast<std::uint16_t>(0x30 + (keyval - GDK_KEY_0));
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return static_cast<std::uint16_t>(0x70 + (keyval - GDK_KEY_F1));
  for (const ShiftedKeyName& key : kShiftedKeys)
    if (key.keyval == keyval || key.shiftedKeyval == keyval) return key.virtualKey;
  for (const KeyName& key : kNamedKeys)
    if (key.keyval == keyval) return key.virtualKey;
  return std::nullopt;
}

}  // namespace platform::gtk
