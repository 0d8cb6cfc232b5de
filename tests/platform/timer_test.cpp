#include "platform/event_loop.h"
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

TEST(Timer, EnablingAnEnabledTimerDoesNotRestartIt) {
  platform::Timer timer(40, true);
  // Pokes the timer far more often than its interval: a restart on each poke would starve it.
  platform::Timer poker(5, true);
  poker.OnTimer = [&] { timer.SetEnabled(true); };
  EXPECT_TRUE(platform::ProcessEventsUntil([&] { return timer.TickCount() >= 3; }, 10s));
}

TEST(Timer, AHandlerThatStopsAndRestartsItKeepsItTicking) {
  platform::Timer timer(5, true);
  timer.OnTimer = [&] {
    timer.SetEnabled(false);
    timer.SetEnabled(true);
  };
  EXPECT_TRUE(platform::ProcessEventsUntil([&] { return timer.TickCount() >= 5; }, 10s));
  EXPECT_TRUE(timer.Enabled());
}

TEST(Timer, ADisabledTimerDoesNotTick) {
  platform::Timer timer(5, false);
  platform::Timer witness(5, true);
  timer.OnTimer = [] { FAIL() << "a disabled timer ticked"; };
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return witness.TickCount() >= 10; }, 10s));
  EXPECT_EQ(timer.TickCount(), 0u);

  timer.SetEnabled(true);
  timer.OnTimer = [&] { timer.SetEnabled(false); };
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return timer.TickCount() == 1; }, 10s));
  const auto witnessed = witness.TickCount();
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return witness.TickCount() >= witnessed + 10; }, 10s));
  EXPECT_EQ(timer.TickCount(), 1u) << "a timer that stopped itself ticked again";
}

// The timers below live on the heap, so that AddressSanitizer sees any read of a destroyed one.

TEST(Timer, AHandlerMayDestroyItsOwnTimer) {
  auto timer = std::make_unique<platform::Timer>(5, true);
  platform::Timer witness(5, true);
  unsigned handled = 0;
  timer->OnTimer = [&] {
    ++handled;
    timer.reset();
  };
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return timer == nullptr; }, 10s));
  // Ticks of a destroyed timer would land here.
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return witness.TickCount() >= 10; }, 10s));
  EXPECT_EQ(handled, 1u);
}

TEST(Timer, AHandlerInsideWhoseNestedLoopTheTimerIsDestroyedReturnsSafely) {
  auto timer = std::make_unique<platform::Timer>(5, true);
  platform::Timer witness(5, true);
  unsigned handled = 0;
  timer->OnTimer = [&] {
    ++handled;
    // As a modal dialog does: a nested loop, in which another event ends the timer's owner.
    platform::Timer destroyer(1, true);
    destroyer.OnTimer = [&] { timer.reset(); };
    EXPECT_TRUE(platform::ProcessEventsUntil([&] { return timer == nullptr; }, 10s));
  };
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return timer == nullptr && handled == 1; }, 10s));
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return witness.TickCount() >= 10; }, 10s));
  EXPECT_EQ(handled, 1u);
}

TEST(Timer, AHandlerThatReplacesItselfRunsToItsEnd) {
  platform::Timer timer(5, true);
  auto captured = std::make_shared<int>(0);
  unsigned replaced = 0;
  timer.OnTimer = [&, captured] {
    timer.OnTimer = [&] { ++replaced; };  // destroys the lambda that is running
    ++*captured;                          // its captures are still there
  };
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return replaced >= 2; }, 10s));
  EXPECT_EQ(*captured, 1);
}

}  // namespace
