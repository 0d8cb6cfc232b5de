/*
 * Tests the tray icon against a real tray and its balloons against the session's notification
 * server. The docking tests run the event loop until the icon reports the expected state. The
 * balloon tests send a notification and then look for it in the server's history, where it appears
 * only once closed, so they either call `CloseAll` first or wait for the time-out. The history is
 * shared by the tests, which therefore use titles of their own and compare counts with an earlier
 * value.
 */
#include "notification_server.h"
#include "system_tray.h"

#include "app/program_identity.h"
#include "platform/application.h"
#include "platform/event_loop.h"
#include "platform/tray_icon.h"
#include "platform/test_observers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;
using platform::BalloonDelivery;
using platform::TBalloonFlags;

const std::string kProgramPicture = ProgramResource("images/quelvo-player.png");

class TrayIconTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetApplicationTitle("Quelvo Player");
    platform::InitializeApplication(ProgramIdentity());
  }
};

// The icon docks in a tray that is already there and in one that appears later, and leaves it
// when hidden.
class TrayIconInATray : public TrayIconTest, public testing::WithParamInterface<bool> {};

TEST_P(TrayIconInATray, IsEmbeddedWithItsHintAndLeavesWhenHidden) {
  const bool trayFirst = GetParam();
  // Declared before the icon, so the tray is destroyed after it.
  std::optional<SystemTray> tray;
  if (trayFirst) tray.emplace();

  platform::TrayIcon icon;
  EXPECT_FALSE(icon.Visible()) << "hidden until told";
  icon.SetHint("Quelvo Player");
  icon.SetIcon(kProgramPicture);
  icon.SetVisible(true);
  EXPECT_TRUE(icon.Visible());
  EXPECT_EQ(icon.Hint(), "Quelvo Player");
  EXPECT_EQ(icon.Icon(), kProgramPicture);

  if (!trayFirst) {
    // The condition never holds, so the loop runs for the full 200 ms and gives a wrong docking
    // time to show itself.
    platform::ProcessEventsUntil([] { return false; }, 200ms);
    EXPECT_FALSE(icon.Embedded()) << "no tray on the desktop yet";
    tray.emplace();
  }
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return icon.Embedded(); }, 20s));

  icon.SetVisible(false);
  // Leaving the tray is awaited through the event loop, whereas `Visible` follows the call itself.
  EXPECT_TRUE(platform::ProcessEventsUntil([&] { return !icon.Embedded(); }, 10s));
  EXPECT_FALSE(icon.Visible());
}

INSTANTIATE_TEST_SUITE_P(Cases, TrayIconInATray, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "TrayAlreadyThere" : "TrayAppearsLater");
                         });

struct BalloonCase {
  const char* name;
  TBalloonFlags flags;
  const char* iconName;  // the theme icon the server shows; empty: none
};

// Makes GoogleTest name the case in its messages instead of dumping its bytes.
void PrintTo(const BalloonCase& balloonCase, std::ostream* out) { *out << balloonCase.name; }

class BalloonToTheNotificationServer : public TrayIconTest, public testing::WithParamInterface<BalloonCase> {};

TEST_P(BalloonToTheNotificationServer, ArrivesWithItsTitleLinesIconAndTimeout) {
  const BalloonCase& c = GetParam();
  ASSERT_TRUE(NotificationServer::Running());
  // Each case has its own title, such as "Globo Info", so `Newest` cannot pick up another case's
  // notification.
  const std::string title = std::string("Globo ") + c.name;

  platform::TrayIcon icon;
  icon.BalloonTitle = title;
  icon.BalloonHint = "La aplicación se muestra ahora en Pantalla completa.\r\nPara salir, pulse Escape.";
  icon.BalloonFlags = c.flags;
  icon.BalloonTimeout = 10000;
  icon.ShowBalloonHint();
  // Checked first, because a balloon delivered in another way would never reach the server's
  // history.
  EXPECT_EQ(platform::TestObservers::LastBalloonDelivery(icon), BalloonDelivery::DesktopNotification);

  // The balloon would otherwise stay on the screen for its 10 seconds, and `Newest` searches only
  // the history.
  NotificationServer::CloseAll();
  const std::optional<ReceivedNotification> received = NotificationServer::Newest(title);
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(received->appName, "Quelvo Player");
  // The CR LF of the hint has become a single LF.
  EXPECT_EQ(received->body, "La aplicación se muestra ahora en Pantalla completa.\nPara salir, pulse Escape.");
  // Balloon timeouts are in milliseconds and the server's in microseconds: 10000 * 1000 =
  // 10,000,000.
  EXPECT_EQ(received->timeoutMicroseconds, 10'000'000);
  // Only the name without folder and extension is compared, so a file "dialog-warning.svg" matches
  // "dialog-warning". An empty path has an empty stem, which is what the case without an icon
  // expects.
  EXPECT_EQ(std::filesystem::path(received->iconPath).stem().string(), c.iconName)
      << "icon file: " << received->iconPath;
}

INSTANTIATE_TEST_SUITE_P(Cases, BalloonToTheNotificationServer,
                         testing::Values(BalloonCase{"Info", TBalloonFlags::bfInfo, "dialog-information"},
                                         BalloonCase{"Warning", TBalloonFlags::bfWarning, "dialog-warning"},
                                         BalloonCase{"Error", TBalloonFlags::bfError, "dialog-error"},
                                         BalloonCase{"None", TBalloonFlags::bfNone, ""}),
                         [](const testing::TestParamInfo<BalloonCase>& info) { return std::string(info.param.name); });

TEST_F(TrayIconTest, TheBalloonClosesAfterItsTimeout) {
  ASSERT_TRUE(NotificationServer::Running());
  platform::TrayIcon icon;
  icon.BalloonTitle = "Globo breve";
  icon.BalloonHint = "Se cierra solo.";
  icon.BalloonFlags = TBalloonFlags::bfInfo;
  icon.BalloonTimeout = 1500;
  // The history may already hold notifications with this title, so the test looks for an increase,
  // not for a fixed count.
  const auto earlier = NotificationServer::Count("Globo breve");
  icon.ShowBalloonHint();
  ASSERT_EQ(platform::TestObservers::LastBalloonDelivery(icon), BalloonDelivery::DesktopNotification);
  EXPECT_EQ(NotificationServer::Count("Globo breve"), earlier) << "closed before its time";

  // Nothing closes the balloon here, so the count can rise only when it expires by itself. The 20
  // seconds are just an upper bound for a timeout of 1.5.
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return NotificationServer::Count("Globo breve") > earlier; }, 20s));
  // There is a value to dereference, as the count has just been seen above `earlier`.
  EXPECT_EQ(NotificationServer::Newest("Globo breve")->timeoutMicroseconds, 1'500'000);
}

// The farewell balloon is shown just before the program ends: it must stay after the icon.
TEST_F(TrayIconTest, ANewBalloonReplacesTheOneShowingAndOutlivesTheIcon) {
  ASSERT_TRUE(NotificationServer::Running());
  // Clears the screen before counting: a leftover balloon with this title would otherwise enter
  // the history at the later `CloseAll` and be counted as new.
  NotificationServer::CloseAll();
  const auto earlier = NotificationServer::Count("Globo repetido");
  {
    // The block ends the icon's life while its second balloon is still showing.
    platform::TrayIcon icon;
    icon.BalloonTitle = "Globo repetido";
    icon.BalloonFlags = TBalloonFlags::bfInfo;
    icon.BalloonTimeout = 10000;
    icon.BalloonHint = "primero";
    icon.ShowBalloonHint();
    icon.BalloonHint = "segundo";
    icon.ShowBalloonHint();
  }
  // Gives anything the icon's destruction left in the event queue a chance to run before the
  // check.
  platform::ProcessPendingEvents();
  EXPECT_EQ(NotificationServer::Count("Globo repetido"), earlier) << "still on the screen";

  NotificationServer::CloseAll();
  // Two separate notifications would both have been closed into the history and made this
  // `earlier` + 2.
  EXPECT_EQ(NotificationServer::Count("Globo repetido"), earlier + 1) << "one notification, shown twice";
  EXPECT_EQ(NotificationServer::Newest("Globo repetido")->body, "segundo");
}

}  // namespace
