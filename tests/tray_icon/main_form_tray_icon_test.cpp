#include "notification_server.h"
#include "program_under_test.h"
#include "system_tray.h"

#include "app/program_identity.h"
#include "platform/event_loop.h"
#include "platform/test_observers.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

namespace {

using namespace std::chrono_literals;

// The icon docks in the tray with the program's name as its hint and a picture the program
// carries; a balloon shown as the main form leaves the icon reaches the notification server as
// information, for ten seconds.
TEST(MainFormTrayIcon, ShowsTheProgramInTheTrayWithItsBalloonDefaults) {
  ASSERT_TRUE(NotificationServer::Running());
  SystemTray tray;
  ProgramUnderTest program;
  program.StartLoader();
  TMainForm& form = program.CreateMainForm();

  EXPECT_TRUE(form.TrayIcon.Visible());
  EXPECT_EQ(form.TrayIcon.Hint(), "Quelvo Player");
  EXPECT_EQ(form.TrayIcon.Icon(), ProgramResource("images/quelvo-player.png"));
  EXPECT_TRUE(g_resources_get_info(form.TrayIcon.Icon().c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr))
      << "the program carries no picture " << form.TrayIcon.Icon();
  EXPECT_EQ(platform::TestObservers::LastBalloonDelivery(form.TrayIcon), platform::BalloonDelivery::NotShown);
  EXPECT_TRUE(platform::ProcessEventsUntil([&] { return form.TrayIcon.Embedded(); }, 20s));

  form.TrayIcon.BalloonTitle = "Globo del programa";  // the one thing the form leaves unset
  form.TrayIcon.ShowBalloonHint();
  NotificationServer::CloseAll();
  const std::optional<ReceivedNotification> received = NotificationServer::Newest("Globo del programa");
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(received->body, "Quelvo Player");
  EXPECT_EQ(received->timeoutMicroseconds, 10'000'000);
  EXPECT_EQ(std::filesystem::path(received->iconPath).stem().string(), "dialog-information");
}

}  // namespace
