// The program's handlers held during a wait: they keep their turn and run after it, from the loop.
#include "platform/event_loop.h"
#include "platform/gtk/loop/handler_hold.h"
#include "platform/timer.h"

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::gtk::HandlerDelivery;
using platform::gtk::HandlerHold;
using testing::ElementsAre;

// A plain source of the event loop, as the window system's and the browser engine's are: the
// hold does not stop it.
class LoopClock {
 public:
  LoopClock()
      : id_(g_timeout_add(5, +[](gpointer data) -> gboolean {
          ++*static_cast<unsigned*>(data);
          return G_SOURCE_CONTINUE;
        }, &ticks_)) {}
  ~LoopClock() { g_source_remove(id_); }
  LoopClock(const LoopClock&) = delete;
  LoopClock& operator=(const LoopClock&) = delete;
  unsigned Ticks() const { return ticks_; }
  // Runs the loop until this clock has ticked `count` more times.
  bool Wait(unsigned count) {
    const unsigned until = ticks_ + count;
    return platform::ProcessEventsUntil([&] { return ticks_ >= until; }, 10s);
  }

 private:
  unsigned ticks_ = 0;
  guint id_;
};

TEST(HandlerHold, ATimerDueDuringTheHoldTicksOnceAfterItFromTheLoop) {
  platform::Timer timer(1, true);
  LoopClock clock;
  std::vector<std::string> seen;
  timer.OnTimer = [&] {
    seen.push_back("tick");
    timer.SetEnabled(false);
  };
  {
    HandlerHold hold;
    ASSERT_TRUE(clock.Wait(5));
    EXPECT_THAT(seen, ElementsAre()) << "a tick ran inside the hold";
    EXPECT_EQ(timer.TickCount(), 0u);
  }
  EXPECT_THAT(seen, ElementsAre()) << "the held tick ran inside the hold's end";
  seen.push_back("hold ended");
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return timer.TickCount() > 0; }, 10s));
  // Many intervals fell due in the hold: one tick stands for them all.
  ASSERT_TRUE(clock.Wait(5));
  EXPECT_THAT(seen, ElementsAre("hold ended", "tick"));
}

TEST(HandlerHold, HeldHandlersRunInTheirOrderAndLaterOnesQueueBehindThem) {
  HandlerDelivery first;
  HandlerDelivery second;
  std::vector<std::string> seen;
  {
    HandlerHold hold;
    first.Deliver([&] { seen.push_back("first a"); });
    second.Deliver([&] { seen.push_back("second"); });
    first.Deliver([&] { seen.push_back("first b"); });
  }
  // Delivered after the hold but before the held ones have run: it waits for them.
  second.Deliver([&] { seen.push_back("after the hold"); });
  EXPECT_THAT(seen, ElementsAre());
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return seen.size() == 4; }, 10s));
  EXPECT_THAT(seen, ElementsAre("first a", "second", "first b", "after the hold"));
  // With nothing waiting, a handler runs at once.
  second.Deliver([&] { seen.push_back("at once"); });
  EXPECT_EQ(seen.back(), "at once");
}

TEST(HandlerHold, ATimerStoppedOrDestroyedBeforeItsTurnDoesNotTick) {
  auto destroyed = std::make_unique<platform::Timer>(1, true);
  platform::Timer stopped(1, true);
  unsigned ticks = 0;
  destroyed->OnTimer = [&] { ++ticks; };
  stopped.OnTimer = [&] { ++ticks; };
  LoopClock clock;
  {
    HandlerHold hold;
    ASSERT_TRUE(clock.Wait(5));
  }
  destroyed.reset();
  stopped.SetEnabled(false);
  ASSERT_TRUE(clock.Wait(5));
  EXPECT_EQ(ticks, 0u);
}

TEST(HandlerHold, WaitingHandlersDroppedByTheirDelivererDoNotRun) {
  HandlerDelivery delivery;
  std::vector<std::string> seen;
  {
    HandlerHold hold;
    delivery.Deliver([&] { seen.push_back("dropped"); });
    delivery.DropWaiting();
    delivery.Deliver([&] { seen.push_back("delivered after"); });
  }
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return !seen.empty(); }, 10s));
  platform::ProcessPendingEvents();
  EXPECT_THAT(seen, ElementsAre("delivered after"));
}

TEST(HandlerHold, AHeldHandlerThatRunsANestedLoopLetsTheNextOnesRunInsideIt) {
  HandlerDelivery delivery;
  std::vector<std::string> seen;
  {
    HandlerHold hold;
    delivery.Deliver([&] {
      seen.push_back("dialog opens");
      // As a modal dialog does.
      platform::ProcessEventsUntil([&] { return seen.size() == 2; }, 10s);
      seen.push_back("dialog closes");
    });
    delivery.Deliver([&] { seen.push_back("inside the dialog"); });
  }
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return seen.size() == 3; }, 10s));
  EXPECT_THAT(seen, ElementsAre("dialog opens", "inside the dialog", "dialog closes"));
}

TEST(HandlerHold, HoldsNestAndTheOuterEndReleases) {
  HandlerDelivery delivery;
  bool ran = false;
  {
    HandlerHold outer;
    {
      HandlerHold inner;
      delivery.Deliver([&] { ran = true; });
    }
    EXPECT_TRUE(platform::gtk::HandlersHeld());
    platform::ProcessPendingEvents();
    EXPECT_FALSE(ran) << "ran while the outer hold lasted";
  }
  EXPECT_FALSE(platform::gtk::HandlersHeld());
  EXPECT_TRUE(platform::ProcessEventsUntil([&] { return ran; }, 10s));
}

}  // namespace
