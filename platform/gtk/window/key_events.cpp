// Typed keys made by the program: GDK key events put in the window's event queue, so that they
// take the way real keys take (the window first, then the focused control, the page).

#include "platform/keyboard.h"

#include "platform/gtk/gdk_event_handle.h"
#include "platform/gtk/window/virtual_keys.h"

#include <gtk/gtk.h>

#include <memory>

namespace platform {

using gtk::GdkEventPtr;

namespace {

GdkModifierType ModifierOf(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Control_L: return GDK_CONTROL_MASK;
    case GDK_KEY_Shift_L: return GDK_SHIFT_MASK;
    case GDK_KEY_Alt_L: return GDK_MOD1_MASK;
    default: return static_cast<GdkModifierType>(0);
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

  if (keyboard != nullptr) {
    gdk_event_set_device(event.get(), keyboard);
    gdk_event_set_source_device(event.get(), keyboard);
  }
  return event;
}

}  // namespace

void SendKeyPresses(const Control& control, std::span<const KeyPress> keys) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(control.Widget());
  GdkWindow* window = gtk_widget_is_toplevel(toplevel) ? gtk_widget_get_window(toplevel) : nullptr;
  if (window == nullptr) return;
  // A desktop without a seat (a Wayland compositor with no input devices) has no keyboard: the
  // keys then go without one.
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  GdkDevice* keyboard = seat != nullptr ? gdk_seat_get_keyboard(seat) : nullptr;

  // Each event its own time: the engine tells a key it hands back from the next one by it.
  guint32 time = gtk_get_current_event_time();
  if (time == GDK_CURRENT_TIME) time = static_cast<guint32>(g_get_monotonic_time() / 1000);

  auto state = static_cast<GdkModifierType>(0);
  for (const KeyPress& key : keys) {
    const guint keyval = gtk::KeyvalOfVirtualKey(key.virtualKey, (state & GDK_SHIFT_MASK) != 0);
    if (keyval == 0) continue;
    GdkEventPtr event = KeyEvent(window, keyboard, key, keyval, state, time++);
    gdk_event_put(event.get());
    // As on a real keyboard, an event carries the modifiers held before it.
    const GdkModifierType modifier = ModifierOf(keyval);
    state = static_cast<GdkModifierType>(key.down ? state | modifier : state & ~modifier);
  }
}

TShiftState GetKeyShiftState() {
  GdkModifierType state = static_cast<GdkModifierType>(0);
  if (!gtk_get_current_event_state(&state)) {
    if (GdkDisplay* display = gdk_display_get_default())
      state = static_cast<GdkModifierType>(gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(display)));
  }
  return TShiftState{.shift = (state & GDK_SHIFT_MASK) != 0,
                     .ctrl = (state & GDK_CONTROL_MASK) != 0,
                     .alt = (state & GDK_MOD1_MASK) != 0};
}

}  // namespace platform
