#include "platform/engine_media_players.h"
#include "platform/gtk/browser/desktop_media_player.h"
#include "platform/gtk/browser/page_media_bus.h"
#include "platform/gtk/glib_handles.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::gtk::GObjectPtr;
using platform::gtk::GVariantPtr;

constexpr char kPlayerPath[] = "/org/mpris/MediaPlayer2";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";

bool RunUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

GObjectPtr<GDBusConnection> Connect(const std::string& address) {
  return GObjectPtr<GDBusConnection>(g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr));
}

// The answer to a call (nothing when it failed), the test's event loop running meanwhile: the
// program's player and the stand-ins answer on it.
GVariantPtr Call(GDBusConnection* connection, const std::string& name, const char* interfaceName, const char* method,
                 GVariant* parameters, const char* path = kPlayerPath) {
  struct Pending {
    bool done = false;
    GVariant* answer = nullptr;
  } pending;
  g_dbus_connection_call(
      connection, name.c_str(), path, interfaceName, method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* pending = static_cast<Pending*>(data);
        pending->answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        pending->done = true;
      },
      &pending);
  RunUntil([&] { return pending.done; }, std::chrono::seconds(30));
  return GVariantPtr(pending.answer);
}

// A stand-in of one of the engine's media players (the engine makes one per media session, each on
// a connection of its own, and answers a reading of its state with "Stopped"): what it announces
// is what the test says; it notes the calls it gets.
class EnginePlayerStandIn {
 public:
  EnginePlayerStandIn(const std::string& address, const std::string& name) : connection_(Connect(address)) {
    static const char kXml[] = R"(<node><interface name="org.mpris.MediaPlayer2.Player">
      <method name="PlayPause"/><property name="PlaybackStatus" type="s" access="read"/>
      <property name="Metadata" type="a{sv}" access="read"/></interface></node>)";
    info_.reset(g_dbus_node_info_new_for_xml(kXml, nullptr));
    static const GDBusInterfaceVTable vtable = {
        +[](GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant*,
            GDBusMethodInvocation* invocation, gpointer data) {
          static_cast<EnginePlayerStandIn*>(data)->calls.emplace_back(method);
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        +[](GDBusConnection*, const char*, const char*, const char*, const char* property, GError**, gpointer) -> GVariant* {
          if (std::string(property) == "PlaybackStatus") return g_variant_new_string("Stopped");
          return g_variant_new("a{sv}", nullptr);
        },
        nullptr, {}};
    g_dbus_connection_register_object(connection_.get(), kPlayerPath, info_->interfaces[0], &vtable, this, nullptr, nullptr);
    owner_ = g_bus_own_name_on_connection(connection_.get(), name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr,
                                          nullptr, nullptr);
  }
  ~EnginePlayerStandIn() { Go(); }

  void Announce(const char* status, const std::string& title, const char* artUrl = nullptr) {
    GVariantBuilder metadata;
    g_variant_builder_init(&metadata, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&metadata, "{sv}", "xesam:title", g_variant_new_string(title.c_str()));
    if (artUrl != nullptr) g_variant_builder_add(&metadata, "{sv}", "mpris:artUrl", g_variant_new_string(artUrl));
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&changed, "{sv}", "PlaybackStatus", g_variant_new_string(status));
    g_variant_builder_add(&changed, "{sv}", "Metadata", g_variant_builder_end(&metadata));
    g_dbus_connection_emit_signal(connection_.get(), nullptr, kPlayerPath, "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged", g_variant_new("(sa{sv}as)", kPlayerInterface, &changed, nullptr),
                                  nullptr);
    g_dbus_connection_flush_sync(connection_.get(), nullptr, nullptr);
  }
  void Go() {
    if (owner_ != 0) g_bus_unown_name(owner_);
    owner_ = 0;
  }

  std::vector<std::string> calls;

 private:
  GObjectPtr<GDBusConnection> connection_;
  platform::gtk::GDBusNodeInfoPtr info_;
  guint owner_ = 0;
};

// The desktop's session bus (a real dbus-daemon of the test's), the program's bus for the engine and
// the program's player between them.
class DesktopMediaRelay : public testing::Test {
 protected:
  void SetUp() override {
    desktopBus_.reset(g_test_dbus_new(G_TEST_DBUS_NONE));
    g_test_dbus_up(desktopBus_.get());
    desktop_ = Connect(g_test_dbus_get_bus_address(desktopBus_.get()));
    pageBus_ = platform::gtk::PageMediaBus::Start();
    ASSERT_TRUE(pageBus_);
    pageAddress_ = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    player_ = std::make_unique<platform::gtk::DesktopMediaPlayer>(*pageBus_);
  }
  void TearDown() override {
    player_.reset();
    pageBus_.reset();
    g_test_dbus_down(desktopBus_.get());
  }

  // The program's player on the desktop's bus; empty while there is none.
  std::string ProgramsPlayer() {
    GVariantPtr names = Call(desktop_.get(), "org.freedesktop.DBus", "org.freedesktop.DBus", "ListNames", nullptr,
                             "/org/freedesktop/DBus");
    GVariantIter* iter = nullptr;
    const char* name = nullptr;
    std::string found;
    g_variant_get(names.get(), "(as)", &iter);
    while (g_variant_iter_next(iter, "&s", &name))
      if (std::string(name).starts_with("org.mpris.MediaPlayer2.")) found = name;
    g_variant_iter_free(iter);
    return found;
  }

  // The shown player's title and status, as the desktop reads them ("-" when unread).
  std::string Shows() {
    const std::string player = ProgramsPlayer();
    if (player.empty()) return "-";
    GVariantPtr all = Call(desktop_.get(), player, "org.freedesktop.DBus.Properties", "GetAll",
                           g_variant_new("(s)", kPlayerInterface));
    if (!all) return "-";
    GVariantPtr properties(g_variant_get_child_value(all.get(), 0));
    const char* status = "";
    g_variant_lookup(properties.get(), "PlaybackStatus", "&s", &status);
    GVariantPtr metadata(g_variant_lookup_value(properties.get(), "Metadata", G_VARIANT_TYPE_VARDICT));
    const char* title = "";
    if (metadata) g_variant_lookup(metadata.get(), "xesam:title", "&s", &title);
    return std::string(title) + " " + status;
  }

  GVariantPtr ShownMetadata() {
    GVariantPtr answer = Call(desktop_.get(), ProgramsPlayer(), "org.freedesktop.DBus.Properties", "Get",
                              g_variant_new("(ss)", kPlayerInterface, "Metadata"));
    if (!answer) return answer;
    GVariant* value = nullptr;
    g_variant_get(answer.get(), "(v)", &value);
    return GVariantPtr(value);
  }

  std::unique_ptr<GTestDBus, decltype(&g_object_unref)> desktopBus_{nullptr, &g_object_unref};
  GObjectPtr<GDBusConnection> desktop_;
  std::unique_ptr<platform::gtk::PageMediaBus> pageBus_;
  std::string pageAddress_;
  std::unique_ptr<platform::gtk::DesktopMediaPlayer> player_;
};

// A page's video plays; a second player (a click's sound, an advert) comes, plays, stops and goes:
// the desktop shows the video's player all along but while the second plays, and the program's
// player goes only with the last of the engine's.
TEST_F(DesktopMediaRelay, ShowThePlayerThatPlaysAndGoWithTheLast) {
  EnginePlayerStandIn video(pageAddress_, "org.mpris.MediaPlayer2.quelvo.Sandboxed.instance-1");
  video.Announce("Playing", "Vídeo");
  ASSERT_TRUE(RunUntil([&] { return Shows() == "Vídeo Playing"; })) << Shows();

  EnginePlayerStandIn sound(pageAddress_, "org.mpris.MediaPlayer2.quelvo.Sandboxed.instance-2");
  sound.Announce("Playing", "Clic");
  ASSERT_TRUE(RunUntil([&] { return Shows() == "Clic Playing"; })) << Shows();
  sound.Announce("Paused", "Clic");
  EXPECT_TRUE(RunUntil([&] { return Shows() == "Vídeo Playing"; })) << Shows();
  sound.Go();
  EXPECT_TRUE(RunUntil([&] { return Shows() == "Vídeo Playing"; })) << Shows();

  EXPECT_TRUE(Call(desktop_.get(), ProgramsPlayer(), kPlayerInterface, "PlayPause", nullptr));
  EXPECT_TRUE(RunUntil([&] { return video.calls == std::vector<std::string>{"PlayPause"}; }));
  EXPECT_TRUE(sound.calls.empty());

  video.Go();
  EXPECT_TRUE(RunUntil([&] { return ProgramsPlayer().empty(); }));
}

// What a page puts in its media session reaches the desktop bounded.
TEST_F(DesktopMediaRelay, PassThePagesMetadataBounded) {
  EnginePlayerStandIn page(pageAddress_, "org.mpris.MediaPlayer2.quelvo.Sandboxed.instance-1");
  for (const auto& [artUrl, passed] : {std::pair{"file:///etc/passwd", false}, std::pair{"https://example.com/a.png", true}}) {
    page.Announce("Playing", std::string(4 * 1024 * 1024, 'x'), artUrl);
    ASSERT_TRUE(RunUntil([&] { return !ProgramsPlayer().empty(); }));
    GVariantPtr metadata;
    ASSERT_TRUE(RunUntil([&] {
      metadata = ShownMetadata();
      GVariantPtr art = metadata ? GVariantPtr(g_variant_lookup_value(metadata.get(), "mpris:artUrl", nullptr)) : nullptr;
      return metadata && static_cast<bool>(art) == passed;
    })) << artUrl;
    const char* title = "";
    g_variant_lookup(metadata.get(), "xesam:title", "&s", &title);
    EXPECT_LE(std::string(title).size(), platform::kMediaTextLimit + 3);
  }
}

// The program's bus takes as many connections as the desktop's: the engine opens one for each
// media session a page makes.
TEST_F(DesktopMediaRelay, TakeAsManyConnectionsAsTheDesktopsBus) {
  std::vector<GObjectPtr<GDBusConnection>> connections;
  for (int i = 0; i < 300; ++i) {
    connections.push_back(Connect(pageAddress_));
    ASSERT_TRUE(connections.back()) << "connection " << i;
  }
}

// The bus daemon ended (killed): the program's player goes, and nothing else does.
TEST_F(DesktopMediaRelay, WithdrawThePlayerWhenTheBusEnds) {
  EnginePlayerStandIn page(pageAddress_, "org.mpris.MediaPlayer2.quelvo.Sandboxed.instance-1");
  page.Announce("Playing", "Vídeo");
  ASSERT_TRUE(RunUntil([&] { return !ProgramsPlayer().empty(); }));
  // The daemon is the one child of the test's that runs dbus-daemon with the program's configuration.
  pid_t daemon = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream cmdline(entry.path() / "cmdline");
    std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    std::ifstream stat(entry.path() / "stat");
    std::string pid, name, state, parent;
    stat >> pid >> name >> state >> parent;
    if (text.find("quelvo-player-bus-") != std::string::npos && parent == std::to_string(getpid()))
      daemon = std::stoi(pid);
  }
  ASSERT_NE(daemon, 0);
  kill(daemon, SIGKILL);
  EXPECT_TRUE(RunUntil([&] { return ProgramsPlayer().empty(); }));
}

// A runtime folder that cannot be looked into does not stop the bus: its folder goes elsewhere.
TEST(PageMediaBusStart, SurvivesARuntimeFolderItCannotRead) {
  std::unique_ptr<GTestDBus, decltype(&g_object_unref)> desktopBus(g_test_dbus_new(G_TEST_DBUS_NONE), &g_object_unref);
  g_test_dbus_up(desktopBus.get());
  const std::filesystem::path closed = std::filesystem::temp_directory_path() / ("quelvo-closed-" + std::to_string(getpid()));
  std::filesystem::create_directories(closed / "runtime");
  chmod(closed.c_str(), 0);
  g_setenv("XDG_RUNTIME_DIR", (closed / "runtime").c_str(), TRUE);
  auto bus = platform::gtk::PageMediaBus::Start();
  chmod(closed.c_str(), 0700);
  std::filesystem::remove_all(closed);
  EXPECT_TRUE(bus);
  bus.reset();
  g_test_dbus_down(desktopBus.get());
}

// A runtime folder so deep that the bus's socket would not fit in it (the bus library takes socket
// paths of at most 99 bytes: a login's /run/user/<uid> has room, a folder deep in a build may not)
// does not stop the bus either.
TEST(PageMediaBusStart, SurvivesARuntimeFolderTooDeepForItsSocket) {
  std::unique_ptr<GTestDBus, decltype(&g_object_unref)> desktopBus(g_test_dbus_new(G_TEST_DBUS_NONE), &g_object_unref);
  g_test_dbus_up(desktopBus.get());
  const std::filesystem::path top = std::filesystem::temp_directory_path() / ("quelvo-deep-" + std::to_string(getpid()));
  const std::filesystem::path deep = top / std::string(70, 'd');
  std::filesystem::create_directories(deep);
  chmod(deep.c_str(), 0700);
  g_setenv("XDG_RUNTIME_DIR", deep.c_str(), TRUE);
  auto bus = platform::gtk::PageMediaBus::Start();
  EXPECT_TRUE(bus);
  bus.reset();
  std::filesystem::remove_all(top);
  g_test_dbus_down(desktopBus.get());
}

}  // namespace
