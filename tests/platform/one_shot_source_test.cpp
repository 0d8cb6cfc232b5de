/*
 * Checks a source that calls a function once from the event loop, after a pause or when the loop
 * is idle. The tests start it, run the loop and count the calls, covering cancelling, replacing,
 * restarting from inside the call and destroying the source. Proving that a call does not come
 * takes a further stretch of loop time.
 */
#include "platform/event_loop.h"
#include "platform/gtk/loop/one_shot_source.h"
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;
using platform::gtk::OneShotSource;

// Lets the loop run long enough for any call still waiting (5 ms pauses) to come.
void RunTheLoopAWhile() {
  // Ten ticks at 5 ms are about 50 ms of loop time, ten times the longest pause used here.
  platform::Timer witness(5, true);
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return witness.TickCount() >= 10; }, 10s));
}

TEST(OneShotSource, CallsOnceAndIsThenIdle) {
  OneShotSource source;
  unsigned calls = 0;
  source.StartAfter(5, [&] { ++calls; });
  EXPECT_TRUE(source);
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return calls > 0; }, 10s));
  EXPECT_FALSE(source) << "the source is forgotten once it has called";
  RunTheLoopAWhile();
  EXPECT_EQ(calls, 1u);

  source.StartWhenIdle([&] { ++calls; });
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return calls == 2; }, 10s));
  EXPECT_FALSE(source);
}

TEST(OneShotSource, ACancelledOrReplacedCallNeverComes) {
  OneShotSource source;
  unsigned cancelled = 0, replaced = 0, latest = 0;
  source.StartAfter(5, [&] { ++cancelled; });
  source.Cancel();
  EXPECT_FALSE(source);
  source.StartAfter(5, [&] { ++replaced; });
  // Starting again while a call waits replaces it, with no Cancel in between.
  source.StartWhenIdle([&] { ++latest; });
  RunTheLoopAWhile();
  EXPECT_EQ(cancelled, 0u);
  EXPECT_EQ(replaced, 0u);
  EXPECT_EQ(latest, 1u);
}

// On the heap, so that AddressSanitizer sees any use of a destroyed source.
TEST(OneShotSource, TheCallMayStartItAgainOrDestroyIt) {
  auto source = std::make_unique<OneShotSource>();
  unsigned calls = 0;
  source->StartAfter(5, [&] {
    if (++calls == 1)
      source->StartWhenIdle([&] {
        ++calls;
        // Destroys the source while its own call is running, so nothing captured may be used after
        // this statement.
        source.reset();
      });
  });
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return source == nullptr; }, 10s));
  EXPECT_EQ(calls, 2u);

  auto gone = std::make_unique<OneShotSource>();
  gone->StartAfter(5, [] { FAIL() << "a destroyed source called"; });
  gone.reset();
  RunTheLoopAWhile();
}

}  // namespace
