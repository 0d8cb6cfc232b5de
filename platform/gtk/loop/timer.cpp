#include "platform/timer.h"

#include "platform/gtk/glib_handles.h"
#include "platform/gtk/loop/handler_hold.h"

#include <utility>

namespace platform {

// What a running GLib source knows of its timer. The source owns it and frees it only after the
// source is gone and its dispatch has returned, so the dispatch can still read it after the
// handler has stopped, restarted or destroyed the timer.
struct Timer::Link {
  Timer* owner;  // null once the timer has dropped this source
};

struct Timer::Source {
  Link* link = nullptr;  // owned by the GLib source
  gtk::SourceId id;
  ~Source() { link->owner = nullptr; }  // runs before `id` removes the source
};

Timer::Timer(unsigned intervalMilliseconds, bool enabled)
    : interval_(intervalMilliseconds), delivery_(std::make_unique<gtk::HandlerDelivery>()) {
  if (enabled) Start();
}

Timer::~Timer() = default;

bool Timer::Enabled() const { return source_ != nullptr; }

void Timer::SetEnabled(bool enabled) {
  if (enabled == Enabled()) return;
  if (enabled)
    Start();
  else
    Stop();
}

unsigned Timer::Interval() const { return interval_; }

void Timer::SetInterval(unsigned milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  if (Enabled()) {
    Stop();
    Start();
  }
}

unsigned long Timer::TickCount() const { return ticks_; }

void Timer::Start() {
  auto source = std::make_unique<Source>();
  source->link = new Link{this};
  source->id = gtk::SourceId(g_timeout_add_full(
      G_PRIORITY_DEFAULT, interval_,
      +[](gpointer data) -> gboolean {
        auto* link = static_cast<Link*>(data);
        link->owner->Due();
        // Stopped or destroyed by the handler (a restart runs on a new source): this source ends.
        return link->owner != nullptr ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
      },
      source->link, +[](gpointer data) { delete static_cast<Link*>(data); }));
  source_ = std::move(source);
}

// A tick still waiting for its turn belongs to the run that is stopped: a timer started again
// counts its interval afresh.
void Timer::Stop() {
  source_.reset();
  delivery_->DropWaiting();
  waitingTick_.reset();
}

// The ticks that fall due while one waits for its turn are one tick. The waiting tick's mark
// goes when it runs, or when it is dropped unrun; from the moment it runs the next tick is a new
// one, also inside a nested loop its handler runs.
void Timer::Due() {
  if (!waitingTick_.expired()) return;
  auto mark = std::make_shared<const char>();
  waitingTick_ = mark;
  delivery_->Deliver([this, mark = std::move(mark)] {
    waitingTick_.reset();
    if (Enabled()) Tick();
  });
}

void Timer::Tick() {
  ++ticks_;
  // A copy: the handler may replace OnTimer or destroy this timer while it runs.
  if (const std::function<void()> handler = OnTimer) handler();
}

}  // namespace platform
