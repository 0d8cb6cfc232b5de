#include "platform/event_loop.h"
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <chrono>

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

}  // namespace
