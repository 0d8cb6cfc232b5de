#include "platform/gtk/loop/program_handler_hold.h"

#include "platform/gtk/gdk_event_handle.h"

#include <gtk/gtk.h>

#include <vector>

namespace platform::gtk {
namespace {

// What runs a handler of the program when GTK handles it.
bool ReachesTheProgram(const GdkEvent* event) {
  switch (event->type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
    case GDK_TOUCHPAD_SWIPE:
    case GDK_TOUCHPAD_PINCH:
    case GDK_DRAG_ENTER:
    case GDK_DRAG_LEAVE:
    case GDK_DRAG_MOTION:
    case GDK_DROP_START:
    case GDK_DELETE:
    case GDK_FOCUS_CHANGE: return true;
    default: return false;
  }
}

// The GUI thread's held events: one list for the event loop, as the loop itself.
struct HeldEvents {
  int depth = 0;
  std::vector<GdkEventPtr> events;
};

HeldEvents& TheHeldEvents() {
  static HeldEvents held;
  return held;
}

// Once the program ends, what would run one of its handlers is dropped; during a hold it is kept.
void HoldOrHandle(GdkEvent* event, gpointer) {
  if (!ReachesTheProgram(event))
    gtk_main_do_event(event);
  else if (HandlersEnded())
    return;
  else if (TheHeldEvents().depth > 0)
    TheHeldEvents().events.emplace_back(gdk_event_copy(event));
  else
    gtk_main_do_event(event);
}

void HandleEveryEvent(GdkEvent* event, gpointer) { gtk_main_do_event(event); }

// The window system's events pass through HoldOrHandle only while it has something to do.
void ChooseEventHandler() {
  const bool sifting = TheHeldEvents().depth > 0 || HandlersEnded();
  gdk_event_handler_set(sifting ? HoldOrHandle : HandleEveryEvent, nullptr, nullptr);
}

}  // namespace

ProgramHandlerHold::ProgramHandlerHold() {
  if (TheHeldEvents().depth++ == 0) ChooseEventHandler();
}

ProgramHandlerHold::~ProgramHandlerHold() {
  HeldEvents& held = TheHeldEvents();
  if (--held.depth > 0) return;
  ChooseEventHandler();
  std::vector<GdkEventPtr> events = std::move(held.events);
  held.events.clear();
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || HandlersEnded()) return;
  // What is queued already goes behind what was held.
  while (GdkEvent* event = gdk_display_get_event(display)) events.emplace_back(event);
  for (const GdkEventPtr& event : events) gdk_display_put_event(display, event.get());
}

void EndProgramHandlers() {
  EndHandlers();
  TheHeldEvents().events.clear();
  ChooseEventHandler();
}

void AllowProgramHandlersAgain() {
  AllowHandlersAgain();
  ChooseEventHandler();
}

}  // namespace platform::gtk
