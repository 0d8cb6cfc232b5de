/*
 * Kills the engine's web processes twice and follows the recovery through the site's request
 * counts. The main page must be requested again after each end, the second time only once most of
 * the reload interval has passed. The update file's count must stay at one throughout.
 */
#include "recording_page.h"
#include "site_paths.h"
#include "web_processes.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

constexpr auto kReloadInterval = 3000ms;

MainFormSettings ShortReloadInterval() {
  MainFormSettings settings = ProgramUnderTest::kShortPauses;
  settings.BrowserReloadAfterProcessEndInterval = static_cast<unsigned>(kReloadInterval.count());
  return settings;
}

// The page comes back after its web process was killed; a second end soon after waits for the
// interval to pass, and only the main browser loads again.
TEST(WebProcessEnd, LoadsThePageAgainAtMostOncePerInterval) {
  RecordingPage page(ShortReloadInterval());
  auto& site = page.Program().Site();
  TMainForm& form = page.Form();
  const auto PageLoads = [&] { return site.RequestCount(demo_site::kPlayerPagePath); };
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return site.RequestCount(demo_site::kUpdateVersionPath) == 1; }));
  ASSERT_EQ(PageLoads(), 1u);

  ASSERT_GT(KillWebProcesses(), 0u);
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return PageLoads() == 2; })) << "the page was not loaded again";
  const auto firstReload = std::chrono::steady_clock::now();
  // Both are needed before the second kill: the title shows that the page has loaded again, and
  // the process list that there is something to kill.
  ASSERT_TRUE(ProgramUnderTest::RunUntil(
      [&] { return form.WVBrowser1.DocumentTitle() == RecordingPage::kEmptyTitle && !WebProcessesOfThisProgram().empty(); }));

  ASSERT_GT(KillWebProcesses(), 0u);
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return PageLoads() == 3; }))
      << "a second end must not leave the page blank for good";
  // The clock starts when the test notices the second request, later than the reload itself, so a
  // gap of 3000 - 1000 = 2000 ms is enough.
  EXPECT_GE(std::chrono::steady_clock::now() - firstReload, kReloadInterval - 1000ms);
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return form.WVBrowser1.DocumentTitle() == RecordingPage::kEmptyTitle; }));
  EXPECT_EQ(site.RequestCount(demo_site::kUpdateVersionPath), 1u) << "the hidden update browser stays as it is";
}

}  // namespace
