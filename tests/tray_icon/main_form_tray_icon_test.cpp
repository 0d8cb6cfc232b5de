#include "notification_server.h"
#include "program_under_test.h"
#include "stand_in_status_notifier_watcher.h"
#include "system_tray.h"
#include "toplevel_windows.h"

#include "app/program_identity.h"
#include "platform/event_loop.h"
#include "platform/test_observers.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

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

// Where no XEmbed tray runs, the desktop's StatusNotifierWatcher takes the icon, with the
// program's name and picture; clicking it does nothing, and it goes with the program.
TEST(MainFormTrayIcon, ShowsAsStatusNotifierItemWithoutATrayAndGoesWithTheProgram) {
  StandInStatusNotifierWatcher watcher;
  std::string item;
  {
    ProgramUnderTest program;
    program.StartLoader();
    TMainForm& form = program.CreateMainForm();
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return !watcher.Items().empty() && form.TrayIcon.Embedded(); }))
        << "no item registered";
    item = watcher.Items().front();
    const StatusNotifierItemProperties read = watcher.Read(item);
    EXPECT_EQ(read.title, "Quelvo Player");
    EXPECT_EQ(read.toolTipTitle, "Quelvo Player");
    ASSERT_FALSE(read.pixmaps.empty());
    EXPECT_EQ(read.pixmaps.front().bytes, static_cast<std::size_t>(read.pixmaps.front().width) * read.pixmaps.front().height * 4);

    const std::size_t windows = ToplevelWindows().size();
    const platform::TWindowState state = form.Form.WindowState();
    EXPECT_EQ(watcher.Call(item, "Activate", g_variant_new("(ii)", 0, 0)), "");
    ProgramUnderTest::RunQuietly(300ms);
    EXPECT_EQ(ToplevelWindows().size(), windows) << "the click opened a window";
    EXPECT_EQ(form.Form.WindowState(), state);
    EXPECT_TRUE(watcher.OnTheBus(item));
    EXPECT_EQ(watcher.Items().size(), 1u);
  }
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return !watcher.OnTheBus(item); })) << "the item outlived the program";
}

}  // namespace
