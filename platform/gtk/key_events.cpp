// Typed keys made by the program: GDK key events put in the window's event queue, so that they
// take the way real keys take (the window first, then the focused control, the page).

#include "platform/keyboard.h"

#include <gtk/gtk.h>

#include <memory>

namespace platform {
namespace {

struct GdkEventFree {
  void operator()(GdkEvent* event) const { gdk_event_free(event); }
};
using GdkEventPtr = std::unique_ptr<GdkEvent, GdkEventFree>;

GdkModifierType ModifierOf(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Control_L: return GDK_CONTROL_MASK;
    case GDK_KEY_Shift_L: return GDK_SHIFT_MASK;
    case GDK_KEY_Alt_L: return GDK_MOD1_MASK;
    default: return static_cast<GdkModifierType>(0);
  }
}

// The key symbol of a Windows virtual key; 0 for keys this translation does not know.
guint KeyvalOf(std::uint8_t virtualKey, bool shifted) {
  if (virtualKey >= 0x41 && virtualKey <= 0x5A)  // letters
    return (shifted ? GDK_KEY_A : GDK_KEY_a) + (virtualKey - 0x41);
  if (virtualKey >= 0x30 && virtualKey <= 0x39) return GDK_KEY_0 + (virtualKey - 0x30);
  if (virtualKey >= 0x70 && virtualKey <= 0x87) return GDK_KEY_F1 + (virtualKey - 0x70);  // F1 .. F24
  switch (virtualKey) {
    case 0x08: return GDK_KEY_BackSpace;
    case 0x09: return GDK_KEY_Tab;
    case 0x0D: return GDK_KEY_Return;
    case 0x10: return GDK_KEY_Shift_L;
    case 0x11: return GDK_KEY_Control_L;
    case 0x12: return GDK_KEY_Alt_L;
    case 0x1B: return GDK_KEY_Escape;
    case 0x20: return GDK_KEY_space;
    case 0x25: return GDK_KEY_Left;
    case 0x26: return GDK_KEY_Up;
    case 0x27: return GDK_KEY_Right;
    case 0x28: return GDK_KEY_Down;
    case 0x2E: return GDK_KEY_Delete;
    case 0x6B: return GDK_KEY_KP_Add;
    case 0x6D: return GDK_KEY_KP_Subtract;
    case 0xBB: return shifted ? GDK_KEY_plus : GDK_KEY_equal;  // the "=+" key
    case 0xBD: return shifted ? GDK_KEY_underscore : GDK_KEY_minus;
    default: return 0;
  }
}

GdkEventPtr KeyEvent(GdkWindow* window, GdkDevice* keyboard, const KeyPress& key, guint keyval,
                     GdkModifierType state, guint32 time) {
  GdkEventPtr event(gdk_event_new(key.down ? GDK_KEY_PRESS : GDK_KEY_RELEASE));
  GdkEventKey& k = event->key;
  k.window = GDK_WINDOW(g_object_ref(window));
  k.send_event = FALSE;
  k.time = time;
  k.state = state;
  k.keyval = keyval;
  k.is_modifier = ModifierOf(keyval) != 0;

  GdkKeymapKey* entries = nullptr;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_window_get_display(window)), keyval, &entries,
                                        &count) &&
      count > 0) {
    k.hardware_keycode = static_cast<guint16>(entries[0].keycode);
    k.group = static_cast<guint8>(entries[0].group);
  }
  g_free(entries);

  const gunichar character = gdk_keyval_to_unicode(keyval);
  char text[8] = {};
  if (character != 0 && !g_unichar_iscntrl(character) && (state & GDK_CONTROL_MASK) == 0)
    k.length = g_unichar_to_utf8(character, text);
  k.string = g_strndup(text, static_cast<gsize>(k.length));

  gdk_event_set_device(event.get(), keyboard);
  gdk_event_set_source_device(event.get(), keyboard);
  return event;
}

}  // namespace

void SendKeyPresses(const Control& control, std::span<const KeyPress> keys) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(control.Widget());
  GdkWindow* window = gtk_widget_is_toplevel(toplevel) ? gtk_widget_get_window(toplevel) : nullptr;
  if (window == nullptr) return;
  GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(window)));

  // Each event its own time: the engine tells a key it hands back from the next one by it.
  guint32 time = gtk_get_current_event_time();
  if (time == GDK_CURRENT_TIME) time = static_cast<guint32>(g_get_monotonic_time() / 1000);

  auto state = static_cast<GdkModifierType>(0);
  for (const KeyPress& key : keys) {
    const guint keyval = KeyvalOf(key.virtualKey, (state & GDK_SHIFT_MASK) != 0);
    if (keyval == 0) continue;
    GdkEventPtr event = KeyEvent(window, keyboard, key, keyval, state, time++);
    gdk_event_put(event.get());
    // As on a real keyboard, an event carries the modifiers held before it.
    const GdkModifierType modifier = ModifierOf(keyval);
    state = static_cast<GdkModifierType>(key.down ? state | modifier : state & ~modifier);
  }
}

}  // namespace platform
