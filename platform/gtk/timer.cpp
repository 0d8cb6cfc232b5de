/*
 * Repeats on the GLib main loop: holding a source_ is what being enabled means, each timeout goes
 * through Tick to OnTimer, and a changed interval takes effect by replacing a running source.
 */
#include "platform/timer.h"

#include "platform/gtk/glib_handles.h"

namespace platform {

struct Timer::Source {
  gtk::SourceId id;
};

Timer::Timer(unsigned intervalMilliseconds, bool enabled) : interval_(intervalMilliseconds) {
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
  source->id = gtk::SourceId(g_timeout_add(
      interval_,
      +[](gpointer data) -> gboolean {
        auto* self = static_cast<Timer*>(data);
        // Read before the handler runs, because a restart puts another source in source_: if 7 is
        // dispatching and the handler restarts as 9, the ids differ, so 7 ends and 9 goes on.
        const guint dispatching = self->source_->id.Get();
        self->Tick();
        // The handler may have stopped the timer, or stopped and started it afresh.
        if (self->source_ != nullptr && self->source_->id.Get() == dispatching) return G_SOURCE_CONTINUE;
        return G_SOURCE_REMOVE;
      },
      this));
  source_ = std::move(source);
}

void Timer::Stop() { source_.reset(); }

void Timer::Tick() {
  // Counted first, so a handler reading TickCount on the first tick sees 1.
  ++ticks_;
  if (OnTimer) OnTimer();
}

}  // namespace platform
