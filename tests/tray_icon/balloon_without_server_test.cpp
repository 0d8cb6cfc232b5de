// Runs on a session bus of its own on which no notification server is running or can be
// started, inside the test desktop's display.
#include "notice_windows.h"

#include "app/program_identity.h"
#include "platform/application.h"
#include "platform/event_loop.h"
#include "platform/tray_icon.h"
#include "platform/test_observers.h"

#include <gio/gio.h>
#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;
using platform::BalloonDelivery;
using platform::TBalloonFlags;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// Asks the bus itself two things: whether it could start a notification server on demand, and
// whether one already owns the name. Either would take the balloon away from the notice window, so
// both count as reachable. Without a session bus the answer is false.
bool NotificationServerReachable() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "ListActivatableNames", nullptr,
                                                G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  bool found = false;
  if (reply != nullptr) {
    GVariantIter* names = nullptr;
    g_variant_get(reply, "(as)", &names);
    // "&s" lends a pointer into the reply instead of copying, so the reply must outlive the loop.
    const gchar* name = nullptr;
    while (g_variant_iter_next(names, "&s", &name)) found = found || g_str_equal(name, "org.freedesktop.Notifications");
    g_variant_iter_free(names);
    g_variant_unref(reply);
  }
  // With no owner the bus answers with an error; that is the expected outcome here, so it is only
  // freed and not reported.
  GError* error = nullptr;
  GVariant* owner = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "GetNameOwner",
                                                g_variant_new("(s)", "org.freedesktop.Notifications"), nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (owner != nullptr) {
    found = true;
    g_variant_unref(owner);
  }
  if (error != nullptr) g_error_free(error);
  g_object_unref(bus);
  return found;
}

// A window of the program that has the keyboard while the balloon appears.
class FocusedWindow {
 public:
  FocusedWindow() : window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
    gtk_window_set_default_size(GTK_WINDOW(window_), 300, 200);
    gtk_window_present(GTK_WINDOW(window_));
  }
  ~FocusedWindow() { gtk_widget_destroy(window_); }
  FocusedWindow(const FocusedWindow&) = delete;
  FocusedWindow& operator=(const FocusedWindow&) = delete;
  bool Active() const { return gtk_window_is_active(GTK_WINDOW(window_)); }

 private:
  GtkWidget* window_;
};

// Gives each test a fresh tray icon on a bus that was checked to have no notification server.
class BalloonWithoutServer : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetApplicationTitle("Quelvo Player");
    platform::InitializeApplication(ProgramIdentity());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test reaches the icon
    // while it is still empty.
    ASSERT_FALSE(NotificationServerReachable()) << "this test needs a session bus without a notification server";
    icon_.emplace();
    icon_->BalloonFlags = TBalloonFlags::bfInfo;
  }
  // Optional because the icon can be built only after the application is initialized, and because
  // a test destroys it early to see what goes with it.
  std::optional<platform::TrayIcon> icon_;
};

TEST_F(BalloonWithoutServer, ShowsANoticeWindowThatTakesNoFocusAndClosesAfterTheTimeout) {
  FocusedWindow focused;
  // The window must have the keyboard first, or the later check that it keeps it would prove
  // nothing.
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return focused.Active(); }, 10s));

  icon_->BalloonTitle = "Quelvo Player";
  icon_->BalloonHint = "Gracias por utilizar Quelvo Player.\r\nHasta pronto.";
  // Short enough for the notice to go within the 20 seconds that the last check waits.
  icon_->BalloonTimeout = 1500;
  icon_->ShowBalloonHint();
  // Read before any event is processed: the choice of the notice window is made within
  // ShowBalloonHint.
  EXPECT_EQ(platform::TestObservers::LastBalloonDelivery(*icon_), BalloonDelivery::NoticeWindow);

  // The window gets mapped only while events are processed, so its appearance is waited for.
  ASSERT_TRUE(platform::ProcessEventsUntil([] { return !NoticeWindowsOnScreen().empty(); }, 10s));
  const auto notices = NoticeWindowsOnScreen();
  ASSERT_THAT(notices, SizeIs(1));
  EXPECT_EQ(notices[0].windowTitle, "Quelvo Player");
  // The title label comes before the text, and the hint's "\r\n" has become one line feed.
  EXPECT_THAT(notices[0].texts, ElementsAre("Quelvo Player", "Gracias por utilizar Quelvo Player.\nHasta pronto."));
  EXPECT_EQ(notices[0].iconName, "dialog-information");
  EXPECT_FALSE(notices[0].acceptsFocus);
  EXPECT_FALSE(notices[0].active);
  EXPECT_TRUE(focused.Active()) << "the window that had the keyboard keeps it";

  EXPECT_TRUE(platform::ProcessEventsUntil([] { return NoticeWindowsOnScreen().empty(); }, 20s));
}

TEST_F(BalloonWithoutServer, ANewBalloonReplacesTheNoticeAndTheNoticeGoesWithTheIcon) {
  // Long enough that the notice cannot time out during the test, so its end must come from the
  // icon's destruction.
  icon_->BalloonTimeout = 60000;
  icon_->BalloonTitle = "Pantalla completa";
  icon_->BalloonHint = "primero";
  icon_->ShowBalloonHint();
  icon_->BalloonHint = "segundo";
  icon_->ShowBalloonHint();
  ASSERT_TRUE(platform::ProcessEventsUntil([] { return !NoticeWindowsOnScreen().empty(); }, 10s));
  // Lets events already queued take effect before counting, so that a second notice still on its
  // way would be seen.
  platform::ProcessPendingEvents();
  const auto notices = NoticeWindowsOnScreen();
  ASSERT_THAT(notices, SizeIs(1));
  EXPECT_THAT(notices[0].texts, ElementsAre("Pantalla completa", "segundo"));

  icon_.reset();
  // No events are processed after the reset, so the notice must be off the screen as soon as the
  // icon is destroyed.
  EXPECT_THAT(NoticeWindowsOnScreen(), IsEmpty());
}

}  // namespace
