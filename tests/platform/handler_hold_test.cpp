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

// Runs the event loop until every handler delivered so far has had its turn: a handler delivered
// now queues behind those still waiting.
bool AllWaitingHandlersRan() {
  HandlerDelivery marker;
  bool ran = false;
  marker.Deliver([&] { ran = true; });
  return platform::ProcessEventsUntil([&] { return ran; }, 10s);
}

// A timer that stays enabled through a hold many of its intervals long ticks once for them all,
// after the hold and from the loop; then it goes on ticking at its interval.
TEST(HandlerHold, ATimerDueDuringTheHoldTicksOnceAfterItFromTheLoop) {
  platform::Timer timer(5, true);
  LoopClock clock;
  std::vector<std::string> seen;
  timer.OnTimer = [&] { seen.push_back("tick"); };
  {
    HandlerHold hold;
    // Twenty and more of the timer's intervals.
    ASSERT_TRUE(clock.Wait(20));
    EXPECT_THAT(seen, ElementsAre()) << "a tick ran inside the hold";
    EXPECT_EQ(timer.TickCount(), 0u);
  }
  EXPECT_THAT(seen, ElementsAre()) << "the held tick ran inside the hold's end";
  seen.push_back("hold ended");
  ASSERT_TRUE(AllWaitingHandlersRan());
  EXPECT_THAT(seen, ElementsAre("hold ended", "tick"));
  EXPECT_TRUE(timer.Enabled());
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return timer.TickCount() >= 3; }, 10s)) << "the timer stopped ticking";
}

// A timer stopped and started again during a hold counts its interval afresh: the tick that fell
// due before the stop is gone with it.
TEST(HandlerHold, ATimerStoppedAndStartedAgainInTheHoldDoesNotTickEarly) {
  platform::Timer timer(1, true);
  LoopClock clock;
  timer.OnTimer = [] {};
  {
    HandlerHold hold;
    ASSERT_TRUE(clock.Wait(5));
    timer.SetEnabled(false);
    timer.SetInterval(600000);
    timer.SetEnabled(true);
  }
  ASSERT_TRUE(AllWaitingHandlersRan());
  EXPECT_EQ(timer.TickCount(), 0u) << "a tick of the stopped run came after the restart";
  // Its ticks come again at the new interval.
  timer.SetInterval(1);
  EXPECT_TRUE(platform::ProcessEventsUntil([&] { return timer.TickCount() > 0; }, 10s));
}

// From the program's end on nothing of it runs: neither what waited for its turn nor what comes
// later. A new run of the program starts afresh, its timers ticking again.
TEST(HandlerHold, AfterTheProgramsEndNoHandlerRunsUntilANewRun) {
  HandlerDelivery delivery;
  platform::Timer timer(1, true);
  LoopClock clock;
  std::vector<std::string> seen;
  timer.OnTimer = [&] { seen.push_back("tick"); };
  {
    HandlerHold hold;
    delivery.Deliver([&] { seen.push_back("waiting"); });
    ASSERT_TRUE(clock.Wait(5));
    platform::gtk::EndHandlers();
  }
  delivery.Deliver([&] { seen.push_back("delivered after the end"); });
  ASSERT_TRUE(clock.Wait(10));
  EXPECT_TRUE(platform::gtk::HandlersEnded());
  EXPECT_THAT(seen, ElementsAre());

  platform::gtk::AllowHandlersAgain();
  delivery.Deliver([&] { seen.push_back("new run"); });
  EXPECT_THAT(seen, ElementsAre("new run"));
  EXPECT_TRUE(platform::ProcessEventsUntil([&] { return timer.TickCount() > 0; }, 10s)) << "the timer stays silent";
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
