// The tray icon where no XEmbed tray runs (Wayland, X desktops that left XEmbed behind): a
// StatusNotifierItem, which the desktop's watcher (a stand-in here) takes and reads off the bus.

#include "stand_in_status_notifier_watcher.h"
#include "system_tray.h"
#include "toplevel_windows.h"

#include "app/program_identity.h"
#include "platform/application.h"
#include "platform/event_loop.h"
#include "platform/tray_icon.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

const std::string kProgramPicture = ProgramResource("images/quelvo-player.png");

// What must not happen would have come by then.
void RunQuietly() { platform::ProcessEventsUntil([] { return false; }, 300ms); }

// The icon as the program shows it.
void ShowProgramIcon(platform::TrayIcon& icon) {
  icon.SetHint("Quelvo Player");
  icon.SetIcon(kProgramPicture);
  icon.SetVisible(true);
}

// The one item the watcher took, once the icon says a tray holds it.
std::string RegisteredItem(StandInStatusNotifierWatcher& watcher, const platform::TrayIcon& icon) {
  EXPECT_TRUE(platform::ProcessEventsUntil([&] { return !watcher.Items().empty() && icon.Embedded(); }, 20s))
      << "the item did not register";
  EXPECT_EQ(watcher.Items().size(), 1u);
  return watcher.Items().empty() ? "" : watcher.Items().back();
}

class StatusNotifierTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetApplicationTitle("Quelvo Player");
    platform::InitializeApplication(ProgramIdentity());
  }
};

enum class WatcherStart { AlreadyThere, AfterTheIcon, Restarted };

std::string Name(WatcherStart start) {
  switch (start) {
    case WatcherStart::AlreadyThere: return "WatcherAlreadyThere";
    case WatcherStart::AfterTheIcon: return "WatcherStartsAfterTheIcon";
    case WatcherStart::Restarted: return "WatcherRestarts";
  }
  return "";
}

void PrintTo(WatcherStart start, std::ostream* out) { *out << Name(start); }

class IconAsStatusNotifierItem : public StatusNotifierTest, public testing::WithParamInterface<WatcherStart> {};

// The desktop's watcher reads the item's title, tooltip and picture; clicks, the menu request and
// scrolling are answered and do nothing; the item leaves the bus when the icon is hidden.
TEST_P(IconAsStatusNotifierItem, RegistersWithItsTitleAndPictureIgnoresClicksAndLeavesWhenHidden) {
  const WatcherStart start = GetParam();
  std::optional<StandInStatusNotifierWatcher> watcher;
  if (start != WatcherStart::AfterTheIcon) watcher.emplace();

  platform::TrayIcon icon;
  ShowProgramIcon(icon);
  if (start == WatcherStart::AfterTheIcon) {
    RunQuietly();
    EXPECT_FALSE(icon.Embedded()) << "no watcher on the desktop yet";
    watcher.emplace();
  }
  if (start == WatcherStart::Restarted) {
    RegisteredItem(*watcher, icon);
    watcher.reset();
    EXPECT_TRUE(platform::ProcessEventsUntil([&] { return !icon.Embedded(); }, 20s)) << "the watcher has gone";
    watcher.emplace();
  }
  const std::string item = RegisteredItem(*watcher, icon);
  ASSERT_FALSE(item.empty());
  EXPECT_EQ(item.rfind("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-", 0), 0u) << item;

  const StatusNotifierItemProperties read = watcher->Read(item);
  EXPECT_EQ(read.title, "Quelvo Player");
  EXPECT_EQ(read.toolTipTitle, "Quelvo Player");
  EXPECT_EQ(read.id, built_in::DesktopId);
  EXPECT_EQ(read.category, "ApplicationStatus");
  EXPECT_EQ(read.status, "Active");
  EXPECT_FALSE(read.itemIsMenu);
  // No menu, said as the hosts understand it: GNOME's AppIndicator extension refuses an item
  // without a Menu property.
  EXPECT_EQ(read.menu, "/NO_DBUSMENU");
  ASSERT_FALSE(read.pixmaps.empty()) << "no picture";
  for (const StatusNotifierItemProperties::Pixmap& pixmap : read.pixmaps) {
    EXPECT_GT(pixmap.width, 0);
    EXPECT_EQ(pixmap.bytes, static_cast<std::size_t>(pixmap.width) * pixmap.height * 4)
        << pixmap.width << "x" << pixmap.height;
  }

  const std::size_t windows = ToplevelWindows().size();
  struct Click {
    const char* method;
    GVariant* arguments;
  };
  for (const Click& click : {Click{"Activate", g_variant_new("(ii)", 10, 10)},
                             Click{"SecondaryActivate", g_variant_new("(ii)", 10, 10)},
                             Click{"ContextMenu", g_variant_new("(ii)", 10, 10)},
                             Click{"Scroll", g_variant_new("(is)", 120, "vertical")}})
    EXPECT_EQ(watcher->Call(item, click.method, click.arguments), "") << click.method;
  RunQuietly();
  EXPECT_EQ(ToplevelWindows().size(), windows) << "a click opened a window or a menu";
  EXPECT_TRUE(icon.Embedded());
  EXPECT_TRUE(watcher->OnTheBus(item));

  // A panel learns of a new tooltip from the item's signals.
  icon.SetHint("Quelvo Player 2");
  EXPECT_TRUE(platform::ProcessEventsUntil(
      [&] {
        const auto& signals = watcher->Signals();
        return std::find(signals.begin(), signals.end(), "NewToolTip") != signals.end() &&
               std::find(signals.begin(), signals.end(), "NewTitle") != signals.end();
      },
      20s));
  EXPECT_EQ(watcher->Read(item).toolTipTitle, "Quelvo Player 2");

  icon.SetVisible(false);
  EXPECT_TRUE(platform::ProcessEventsUntil([&] { return !watcher->OnTheBus(item); }, 20s)) << "the item stayed";
  EXPECT_FALSE(icon.Embedded());
}

INSTANTIATE_TEST_SUITE_P(Cases, IconAsStatusNotifierItem,
                         testing::Values(WatcherStart::AlreadyThere, WatcherStart::AfterTheIcon,
                                         WatcherStart::Restarted),
                         [](const testing::TestParamInfo<WatcherStart>& info) { return Name(info.param); });

// Where an XEmbed tray runs, the tray alone holds the icon, as on desktops that only have one:
// no item when the tray is already there, and the item leaves once a tray appears and takes it.
class IconInAnXEmbedTray : public StatusNotifierTest, public testing::WithParamInterface<bool> {};

TEST_P(IconInAnXEmbedTray, IsNoStatusNotifierItem) {
  const bool trayFirst = GetParam();
  StandInStatusNotifierWatcher watcher;
  std::optional<SystemTray> tray;
  if (trayFirst) tray.emplace();

  platform::TrayIcon icon;
  ShowProgramIcon(icon);
  std::string item;
  if (!trayFirst) {
    item = RegisteredItem(watcher, icon);
    tray.emplace();
  }
  ASSERT_TRUE(platform::ProcessEventsUntil([&] { return icon.Embedded() && (item.empty() || !watcher.OnTheBus(item)); }, 20s));
  RunQuietly();
  EXPECT_EQ(watcher.Items().size(), trayFirst ? 0u : 1u) << "an item registered beside the tray's icon";
  if (!item.empty()) {
    EXPECT_FALSE(watcher.OnTheBus(item)) << "the item stayed beside the tray's icon";
  }
  EXPECT_TRUE(icon.Embedded());
}

INSTANTIATE_TEST_SUITE_P(Cases, IconInAnXEmbedTray, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "TrayAlreadyThere" : "TrayAppearsLater");
                         });

}  // namespace
