/*
 * Translates between virtual-key numbers and GDK key symbols, in both directions. Letters, digits
 * and function keys are computed from their offset within a run, as both numberings keep these in
 * order; the other keys come from two constant tables that both directions share. Several symbols
 * can lead to one virtual key, so a symbol translated there and back may change: the keypad's
 * Enter becomes Return, which gives GDK_KEY_Return.
 */
#include "platform/gtk/window/virtual_keys.h"

#include <array>
#include <utility>

namespace platform::gtk {
namespace {

using enum VirtualKey;

struct KeyName {
  VirtualKey virtualKey;
  guint keyval;
};

// The keys outside the letter, digit and function key ranges. The first symbol of a virtual key
// is the one typed for it; the others are the same key as other layouts or modifiers give it.
constexpr std::array kNamedKeys{
    KeyName{Back, GDK_KEY_BackSpace},      KeyName{Tab, GDK_KEY_Tab},
    KeyName{Tab, GDK_KEY_ISO_Left_Tab},    KeyName{Return, GDK_KEY_Return},
    KeyName{Return, GDK_KEY_KP_Enter},     KeyName{Shift, GDK_KEY_Shift_L},
    KeyName{Shift, GDK_KEY_Shift_R},       KeyName{Control, GDK_KEY_Control_L},
    KeyName{Control, GDK_KEY_Control_R},   KeyName{Alt, GDK_KEY_Alt_L},
    KeyName{Alt, GDK_KEY_Alt_R},           KeyName{Alt, GDK_KEY_Meta_L},
    KeyName{Escape, GDK_KEY_Escape},       KeyName{Space, GDK_KEY_space},
    KeyName{PageUp, GDK_KEY_Page_Up},      KeyName{PageDown, GDK_KEY_Page_Down},
    KeyName{End, GDK_KEY_End},             KeyName{Home, GDK_KEY_Home},
    KeyName{Left, GDK_KEY_Left},           KeyName{Up, GDK_KEY_Up},
    KeyName{Right, GDK_KEY_Right},         KeyName{Down, GDK_KEY_Down},
    KeyName{Insert, GDK_KEY_Insert},       KeyName{Delete, GDK_KEY_Delete},
    KeyName{KeypadAdd, GDK_KEY_KP_Add},    KeyName{KeypadSubtract, GDK_KEY_KP_Subtract},
};

// Keys whose symbol follows Shift: the unshifted symbol, then the shifted one.
struct ShiftedKeyName {
  VirtualKey virtualKey;
  guint keyval;
  guint shiftedKeyval;
};
constexpr std::array kShiftedKeys{
    ShiftedKeyName{Plus, GDK_KEY_equal, GDK_KEY_plus},
    ShiftedKeyName{Minus, GDK_KEY_minus, GDK_KEY_underscore},
};

}  // namespace

guint KeyvalOfVirtualKey(VirtualKey virtualKey, bool shifted) {
  // For R with Shift the offset is 0x52 - 0x41 = 17, and GDK_KEY_A + 17 is GDK_KEY_R; without
  // Shift the same offset counts from GDK_KEY_a.
  if (virtualKey >= A && virtualKey <= Z) return (shifted ? GDK_KEY_A : GDK_KEY_a) + (virtualKey - A);
  if (virtualKey >= Digit0 && virtualKey <= Digit9) return GDK_KEY_0 + (virtualKey - Digit0);
  if (virtualKey >= F1 && virtualKey <= F24) return GDK_KEY_F1 + (virtualKey - F1);
  for (const ShiftedKeyName& key : kShiftedKeys)
    if (key.virtualKey == virtualKey) return shifted ? key.shiftedKeyval : key.keyval;
  // The first match wins, so the order of the table matters: Tab gives GDK_KEY_Tab and not
  // GDK_KEY_ISO_Left_Tab, even when `shifted` is set.
  for (const KeyName& key : kNamedKeys)
    if (key.virtualKey == virtualKey) return key.keyval;
  return 0;
}

std::optional<VirtualKey> VirtualKeyOfKeyval(guint keyval) {
  // Both letter cases give the same virtual key: 'r' and 'R' are each 17 places into their run,
  // and A + 17 is R. The range is tested before the subtraction, which is unsigned and would wrap
  // below the start of the run.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return A + static_cast<int>(keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return A + static_cast<int>(keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return Digit0 + static_cast<int>(keyval - GDK_KEY_0);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return F1 + static_cast<int>(keyval - GDK_KEY_F1);
  // Either symbol of the pair will do: '=' and '+' both give Plus.
  for (const ShiftedKeyName& key : kShiftedKeys)
    if (key.keyval == keyval || key.shiftedKeyval == keyval) return key.virtualKey;
  for (const KeyName& key : kNamedKeys)
    if (key.keyval == keyval) return key.virtualKey;
  return std::nullopt;
}

}  // namespace platform::gtk
