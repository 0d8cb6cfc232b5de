#include "program_under_test.h"
#include "system_tray.h"

#include "app/program_identity.h"
#include "platform/event_loop.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

TEST(MainFormTrayIcon, ShowsTheProgramInTheTrayWithItsBalloonDefaults) {
  SystemTray tray;
  ProgramUnderTest program;
  program.StartLoader();
  TMainForm& form = program.CreateMainForm();

  EXPECT_TRUE(form.TrayIcon.Visible());
  EXPECT_EQ(form.TrayIcon.Hint(), "Quelvo Player");
  EXPECT_EQ(form.TrayIcon.Icon(), ProgramResource("images/quelvo-player.png"));
  EXPECT_EQ(form.TrayIcon.BalloonFlags, platform::TBalloonFlags::bfInfo);
  EXPECT_EQ(form.TrayIcon.BalloonHint, "Quelvo Player");
  EXPECT_EQ(form.TrayIcon.BalloonTimeout, 10000u);
  EXPECT_EQ(form.TrayIcon.LastBalloonDelivery(), platform::BalloonDelivery::NotShown);
  EXPECT_TRUE(platform::ProcessEventsUntil([&] { return form.TrayIcon.Embedded(); }, 20s));
}

}  // namespace
