#include "platform/gtk/loop/handler_hold.h"

#include "platform/gtk/glib_handles.h"

#include <deque>
#include <utility>

namespace platform::gtk {
namespace {

struct Waiting {
  std::weak_ptr<const char> deliverer;
  std::function<void()> handler;
};

// The GUI thread's holds and what waits for their end: one per event loop, as the loop itself.
struct Holds {
  int depth = 0;
  bool ended = false;  // the program is ending: nothing of it runs any more
  std::deque<Waiting> queue;
  SourceId next;  // runs the next waiting handler
};

Holds& TheHolds() {
  static Holds holds;
  return holds;
}

void ScheduleNext();

gboolean RunNext(gpointer) {
  Holds& holds = TheHolds();
  holds.next.Release();
  if (holds.ended) {
    holds.queue.clear();
    return G_SOURCE_REMOVE;
  }
  if (holds.depth > 0) return G_SOURCE_REMOVE;  // the hold's end schedules it again
  while (!holds.queue.empty()) {
    Waiting waiting = std::move(holds.queue.front());
    holds.queue.pop_front();
    if (waiting.deliverer.expired()) continue;
    // The rest keeps its turn behind this one, also inside a nested loop this handler runs.
    ScheduleNext();
    waiting.handler();
    break;
  }
  return G_SOURCE_REMOVE;
}

void ScheduleNext() {
  Holds& holds = TheHolds();
  if (holds.next || holds.queue.empty() || holds.depth > 0 || holds.ended) return;
  holds.next = SourceId(g_idle_add_full(G_PRIORITY_DEFAULT, RunNext, nullptr, nullptr));
}

}  // namespace

HandlerHold::HandlerHold() { ++TheHolds().depth; }

HandlerHold::~HandlerHold() {
  --TheHolds().depth;
  ScheduleNext();
}

bool HandlersHeld() { return TheHolds().depth > 0; }

void EndHandlers() {
  Holds& holds = TheHolds();
  holds.ended = true;
  holds.queue.clear();
  holds.next.Remove();
}

bool HandlersEnded() { return TheHolds().ended; }

void AllowHandlersAgain() { TheHolds().ended = false; }

void HandlerDelivery::Deliver(std::function<void()> handler) {
  Holds& holds = TheHolds();
  if (holds.ended) return;
  if (holds.depth == 0 && holds.queue.empty()) {
    handler();
    return;
  }
  holds.queue.push_back(Waiting{alive_, std::move(handler)});
  ScheduleNext();
}

}  // namespace platform::gtk
