#pragma once

#include <functional>
#include <memory>

namespace platform {

namespace gtk {
class HandlerDelivery;
}

// A timer of the GUI thread. Enabling an enabled timer does not restart it; changing the
// interval of a running timer restarts it. Ticks are delivered by the event loop, so a tick
// never interrupts a running handler; the ticks that fall due while the program's handlers are
// held (platform/gtk/loop/handler_hold.h) run as one after the hold, unless the timer was stopped
// meanwhile (a timer stopped and started again counts its interval afresh). The
// handler may stop, restart, replace or destroy its own timer, also from inside a nested event
// loop; once it returns, nothing of a destroyed timer is touched again.
class Timer {
 public:
  Timer(unsigned intervalMilliseconds, bool enabled);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  bool Enabled() const;
  void SetEnabled(bool enabled);
  unsigned Interval() const;
  void SetInterval(unsigned milliseconds);

  // How many ticks have been delivered so far.
  unsigned long TickCount() const;

  std::function<void()> OnTimer;

 private:
  struct Link;
  struct Source;
  void Start();
  void Stop();
  void Due();
  void Tick();

  unsigned interval_;
  unsigned long ticks_ = 0;
  std::weak_ptr<const char> waitingTick_;
  std::unique_ptr<Source> source_;
  std::unique_ptr<gtk::HandlerDelivery> delivery_;
};

}  // namespace platform
