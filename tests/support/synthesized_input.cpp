#include "synthesized_input.h"

#include "platform/keyboard.h"
#include "toplevel_windows.h"

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace synthesized_input {
namespace {

struct GdkEventFree {
  void operator()(GdkEvent* event) const { gdk_event_free(event); }
};
using GdkEventPtr = std::unique_ptr<GdkEvent, GdkEventFree>;

// Where the pointer is, kept with the display as the toolkit keeps the real pointer's place.
struct PointerPlace {
  int x = 0;
  int y = 0;
  GdkWindow* window = nullptr;  // under the pointer; referenced
  guint buttons = 0;            // the button masks held
  ~PointerPlace() {
    if (window != nullptr) g_object_unref(window);
  }
};

PointerPlace& PlaceOf(GdkDisplay* display) {
  constexpr char kKey[] = "quelvo-synthesized-pointer";
  auto* place = static_cast<PointerPlace*>(g_object_get_data(G_OBJECT(display), kKey));
  if (place == nullptr) {
    place = new PointerPlace;  // owned by the display from here on
    g_object_set_data_full(G_OBJECT(display), kKey, place, +[](gpointer data) { delete static_cast<PointerPlace*>(data); });
  }
  return *place;
}

guint32 Now() { return static_cast<guint32>(g_get_monotonic_time() / 1000); }

GdkDevice* Pointer(GdkDisplay* display) {
  GdkSeat* seat = gdk_display_get_default_seat(display);
  return seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
}

bool Contains(GdkWindow* window, int x, int y) {
  int left = 0;
  int top = 0;
  gdk_window_get_origin(window, &left, &top);
  return x >= left && y >= top && x < left + gdk_window_get_width(window) && y < top + gdk_window_get_height(window);
}

// The shown window of this process at the point: a pop-up (a menu) above the others.
GdkWindow* ToplevelAt(int x, int y) {
  GdkWindow* found = nullptr;
  for (GtkWindow* toplevel : ToplevelWindows()) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(toplevel));
    if (!gtk_widget_get_mapped(GTK_WIDGET(toplevel)) || window == nullptr || !Contains(window, x, y)) continue;
    if (gtk_window_get_window_type(toplevel) == GTK_WINDOW_POPUP) return window;
    if (found == nullptr) found = window;
  }
  return found;
}

// The innermost window at the point, the topmost child first.
GdkWindow* InnermostAt(GdkWindow* window, int x, int y) {
  for (GList* child = gdk_window_peek_children(window); child != nullptr; child = child->next) {
    auto* candidate = GDK_WINDOW(child->data);
    if (gdk_window_is_visible(candidate) && Contains(candidate, x, y)) return InnermostAt(candidate, x, y);
  }
  return window;
}

// The fields that motion, button and crossing events share.
template <typename PointerFields>
void PlaceAt(PointerFields& fields, GdkWindow* window, const PointerPlace& place) {
  int left = 0;
  int top = 0;
  gdk_window_get_origin(window, &left, &top);
  fields.window = GDK_WINDOW(g_object_ref(window));
  fields.time = Now();
  fields.x = place.x - left;
  fields.y = place.y - top;
  fields.x_root = place.x;
  fields.y_root = place.y;
  fields.state = place.buttons;
}

GdkEventPtr PointerEvent(GdkEventType type, GdkWindow* window, const PointerPlace& place) {
  GdkEventPtr event(gdk_event_new(type));
  switch (type) {
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
      PlaceAt(event->crossing, window, place);
      event->crossing.mode = GDK_CROSSING_NORMAL;
      event->crossing.detail = GDK_NOTIFY_NONLINEAR;
      break;
    case GDK_MOTION_NOTIFY: PlaceAt(event->motion, window, place); break;
    default: PlaceAt(event->button, window, place); break;
  }
  if (GdkDevice* pointer = Pointer(gdk_window_get_display(window))) {
    gdk_event_set_device(event.get(), pointer);
    gdk_event_set_source_device(event.get(), pointer);
  }
  return event;
}

void Put(GdkEventPtr event) { gdk_event_put(event.get()); }

void ButtonEvent(int button, bool down) {
  GdkDisplay* display = gdk_display_get_default();
  PointerPlace& place = PlaceOf(display);
  if (place.window == nullptr) return;
  const guint mask = GDK_BUTTON1_MASK << (button - 1);
  GdkEventPtr event = PointerEvent(down ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE, place.window, place);
  event->button.button = static_cast<guint>(button);
  place.buttons = down ? place.buttons | mask : place.buttons & ~mask;
  Put(std::move(event));
}

std::optional<platform::VirtualKey> VirtualKeyOf(std::string_view name) {
  if (name == "Escape") return platform::VirtualKey::Escape;
  if (name == "Return") return platform::VirtualKey::Return;
  if (name == "alt") return platform::VirtualKey::Alt;
  if (name == "ctrl") return platform::VirtualKey::Control;
  if (name == "shift") return platform::VirtualKey::Shift;
  // A letter, named by itself in lower case as xdotool names it.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return platform::VirtualKey::A + (name[0] - 'a');
  int number = 0;
  if (name.starts_with('F') &&
      std::from_chars(name.data() + 1, name.data() + name.size(), number).ptr == name.data() + name.size() &&
      number >= 1 && number <= 12)
    return platform::VirtualKey::F1 + (number - 1);
  return std::nullopt;
}

GtkWidget* ActiveWindow() {
  for (GtkWindow* window : ToplevelWindows())
    if (gtk_window_is_active(window)) return GTK_WIDGET(window);
  return nullptr;
}

}  // namespace

bool OnWayland() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_WAYLAND_DISPLAY(display);
}

void MovePointer(int screenX, int screenY) {
  GdkDisplay* display = gdk_display_get_default();
  PointerPlace& place = PlaceOf(display);
  place.x = screenX;
  place.y = screenY;
  // A button held keeps the window it was pressed in, as the toolkit's implicit grab does.
  GdkWindow* toplevel = ToplevelAt(screenX, screenY);
  GdkWindow* under = place.buttons != 0 ? place.window
                     : toplevel != nullptr ? InnermostAt(toplevel, screenX, screenY)
                                           : nullptr;
  if (under != place.window) {
    if (place.window != nullptr) {
      Put(PointerEvent(GDK_LEAVE_NOTIFY, place.window, place));
      g_object_unref(place.window);
    }
    place.window = under != nullptr ? GDK_WINDOW(g_object_ref(under)) : nullptr;
    if (under != nullptr) Put(PointerEvent(GDK_ENTER_NOTIFY, under, place));
  }
  if (under == nullptr) return;
  Put(PointerEvent(GDK_MOTION_NOTIFY, under, place));
  // The toolkit holds the last motion back until another event or the window's next frame; for
  // the compositor's motion it asks for that frame, so it is asked for here too: else a pointer
  // that comes to rest reaches the page only with the next event.
  if (GdkFrameClock* clock = gdk_window_get_frame_clock(under))
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_FLUSH_EVENTS);
}

void PressButton(int button) { ButtonEvent(button, true); }

void ReleaseButton(int button) { ButtonEvent(button, false); }

bool TypeKeys(std::string_view keys) {
  std::vector<platform::VirtualKey> held;
  for (std::size_t start = 0; start <= keys.size();) {
    const std::size_t end = std::min(keys.find('+', start), keys.size());
    const auto key = VirtualKeyOf(keys.substr(start, end - start));
    if (!key) return false;
    held.push_back(*key);
    start = end + 1;
  }
  GtkWidget* window = ActiveWindow();
  if (window == nullptr) return false;
  // Down in order, up in reverse: the modifiers first and last.
  std::vector<platform::KeyPress> presses;
  for (platform::VirtualKey key : held) presses.push_back({key, true});
  for (auto key = held.rbegin(); key != held.rend(); ++key) presses.push_back({*key, false});
  platform::SendKeyPresses(platform::Control(window), presses);
  return true;
}

void EscapeFromMenus() {
  for (GtkWindow* window : ToplevelWindows()) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    if (!gtk_widget_get_mapped(GTK_WIDGET(window)) || child == nullptr || !GTK_IS_MENU(child)) continue;
    const platform::KeyPress escape[] = {{platform::VirtualKey::Escape, true}, {platform::VirtualKey::Escape, false}};
    platform::SendKeyPresses(platform::Control(child), escape);
  }
}

}  // namespace synthesized_input
