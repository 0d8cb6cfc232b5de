/*
 * Builds GDK events aimed at the browser's page view and puts them on the display's event queue,
 * so they take effect only when the main loop next runs. Each starts out tied to the view's window
 * and the seat's pointer, then gets its time, point and own fields. With no page view, nothing is
 * queued and the caller is not told. The menu query is separate and only reads the toplevel
 * windows.
 */
#include "page_input.h"

#include "page_view.h"
#include "toplevel_windows.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct GdkEventFree {
  void operator()(GdkEvent* event) const { gdk_event_free(event); }
};
using GdkEventPtr = std::unique_ptr<GdkEvent, GdkEventFree>;

constexpr double kX = 60;
constexpr double kY = 60;

// Microseconds become the milliseconds of GDK event times; the cast wraps after about 49 days.
guint32 Now() { return static_cast<guint32>(g_get_monotonic_time() / 1000); }

// A new event of `type` over the page, from the pointer.
GdkEventPtr PointerEvent(const platform::Control& host, GdkEventType type) {
  GtkWidget* page = PageViewIn(host);
  if (page == nullptr) return nullptr;
  GdkWindow* window = gtk_widget_get_window(page);
  GdkEventPtr event(gdk_event_new(type));
  // Freeing the event drops a reference on its window, so the event must own one.
  event->any.window = GDK_WINDOW(g_object_ref(window));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
  gdk_event_set_device(event.get(), pointer);
  gdk_event_set_source_device(event.get(), pointer);
  return event;
}

// Stamps a pointer event's fields (those of a button, scroll or pinch event) with the time now and
// the page's point.
template <typename PointerFields>
void AtThePointNow(PointerFields& fields) {
  fields.time = Now();
  fields.x = kX;
  fields.y = kY;
}

void Put(GdkEventPtr event) {
  // The queue gets a copy, so the original is still freed here.
  if (event) gdk_event_put(event.get());
}

void Click(const platform::Control& host, guint button, GdkModifierType buttonMask) {
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEventPtr event = PointerEvent(host, type);
    if (!event) return;
    AtThePointNow(event->button);
    event->button.button = button;
    // GDK's state is that just before the event: the button is down at the release, not at the
    // press.
    if (type == GDK_BUTTON_RELEASE) event->button.state = buttonMask;
    Put(std::move(event));
  }
}

}  // namespace

void RightClickPage(const platform::Control& host) { Click(host, GDK_BUTTON_SECONDARY, GDK_BUTTON3_MASK); }

void CtrlWheelOverPage(const platform::Control& host, bool up) {
  GdkEventPtr event = PointerEvent(host, GDK_SCROLL);
  if (!event) return;
  AtThePointNow(event->scroll);
  event->scroll.state = GDK_CONTROL_MASK;
  event->scroll.direction = up ? GDK_SCROLL_UP : GDK_SCROLL_DOWN;
  Put(std::move(event));
}

void PinchPage(const platform::Control& host, double scale) {
  const GdkTouchpadGesturePhase phases[] = {GDK_TOUCHPAD_GESTURE_PHASE_BEGIN, GDK_TOUCHPAD_GESTURE_PHASE_UPDATE,
                                            GDK_TOUCHPAD_GESTURE_PHASE_UPDATE, GDK_TOUCHPAD_GESTURE_PHASE_END};
  double step = 1.0;
  for (GdkTouchpadGesturePhase phase : phases) {
    GdkEventPtr event = PointerEvent(host, GDK_TOUCHPAD_PINCH);
    if (!event) return;
    // For a scale of 2 the phases carry 1, 1.5, 2 and 2: step is still 1 at the first update,
    // which goes halfway.
    if (phase == GDK_TOUCHPAD_GESTURE_PHASE_UPDATE) step = step == 1.0 ? (1.0 + scale) / 2 : scale;
    event->touchpad_pinch.time = Now();
    event->touchpad_pinch.phase = phase;
    event->touchpad_pinch.n_fingers = 2;
    event->touchpad_pinch.x = kX;
    event->touchpad_pinch.y = kY;
    event->touchpad_pinch.scale = step;
    Put(std::move(event));
  }
}

bool PopupMenuShowing() {
  const std::vector<GtkWindow*> windows = ToplevelWindows();
  return std::any_of(windows.begin(), windows.end(), [](GtkWindow* window) {
    // GTK shows a menu in a toplevel of its own, which can exist while hidden, hence the mapped
    // check.
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    return gtk_widget_get_mapped(GTK_WIDGET(window)) && child != nullptr && GTK_IS_MENU(child);
  });
}
