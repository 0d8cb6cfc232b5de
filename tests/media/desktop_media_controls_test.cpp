#include "default_browser_recorder.h"
#include "desktop_pointer.h"
#include "recording_page.h"
#include "synthesized_input.h"

#include "app/application_title.h"
#include "app/program_identity.h"
#include "platform/gtk/glib_handles.h"
#include "platform/keyboard.h"
#include "platform/open_url.h"

#include <gio/gio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing::Contains;

constexpr char kPlayerPrefix[] = "org.mpris.MediaPlayer2.";
constexpr char kPlayerPath[] = "/org/mpris/MediaPlayer2";
constexpr char kClipPath[] = "/QuelvoPlayerFinal/media/vp9-opus.webm";

// A web player with a media session: its metadata, and a note for every action the desktop asks
// of it. Space starts its video (a looping clip, sound on) as its play button would.
constexpr char kPlayer[] = R"(
navigator.mediaSession.metadata = new MediaMetadata({title: 'Canción de prueba', artist: 'Artista de prueba'});
for (const action of ['play', 'pause', 'nexttrack', 'previoustrack'])
  navigator.mediaSession.setActionHandler(action, () => note('action ' + action));
addEventListener('keydown', event => {
  if (event.key !== ' ') return;
  const video = document.createElement('video');
  video.style.width = '640px';
  video.style.height = '360px';
  video.loop = true;
  video.src = clip;
  document.body.prepend(video);
  video.play().then(() => note('playing'), error => note('refused ' + error.name));
}, {once: true});
)";

using platform::gtk::GObjectPtr;
using VariantPtr = platform::gtk::GVariantPtr;

// The desktop's side: a connection of its own to the test desktop's session bus, as the desktop's
// media widget has. Its calls run while the program's event loop runs.
class DesktopSide {
 public:
  explicit DesktopSide(const std::string& address)
      : connection_(g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr)) {}

  // The answer to a call, or nothing when the call failed.
  VariantPtr Call(const std::string& name, const char* path, const char* interfaceName, const char* method,
                  GVariant* parameters = nullptr) {
    struct Pending {
      bool done = false;
      GVariant* answer = nullptr;
    } pending;
    g_dbus_connection_call(
        connection_.get(), name.c_str(), path, interfaceName, method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 10000,
        nullptr,
        +[](GObject* connection, GAsyncResult* result, gpointer data) {
          auto* pending = static_cast<Pending*>(data);
          pending->answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, nullptr);
          pending->done = true;
        },
        &pending);
    ProgramUnderTest::RunUntil([&] { return pending.done; });
    return VariantPtr(pending.answer);
  }

  std::vector<std::string> Players() {
    std::vector<std::string> players;
    VariantPtr names = Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames");
    if (!names) return players;
    GVariantIter* iter = nullptr;
    const char* name = nullptr;
    g_variant_get(names.get(), "(as)", &iter);
    while (g_variant_iter_next(iter, "&s", &name))
      if (std::string(name).starts_with(kPlayerPrefix)) players.emplace_back(name);
    g_variant_iter_free(iter);
    return players;
  }

  VariantPtr Property(const std::string& player, const char* interfaceName, const char* property) {
    VariantPtr answer = Call(player, kPlayerPath, "org.freedesktop.DBus.Properties", "Get",
                             g_variant_new("(ss)", interfaceName, property));
    if (!answer) return answer;
    GVariant* value = nullptr;
    g_variant_get(answer.get(), "(v)", &value);
    return VariantPtr(value);
  }

  std::string Text(const std::string& player, const char* interfaceName, const char* property) {
    VariantPtr value = Property(player, interfaceName, property);
    return value && g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING) ? g_variant_get_string(value.get(), nullptr)
                                                                             : "(none)";
  }

  std::string MetadataText(const std::string& player, const char* key) {
    VariantPtr metadata = Property(player, "org.mpris.MediaPlayer2.Player", "Metadata");
    if (!metadata) return "(none)";
    VariantPtr value(g_variant_lookup_value(metadata.get(), key, nullptr));
    if (!value) return "(none)";
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING)) return g_variant_get_string(value.get(), nullptr);
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING_ARRAY) && g_variant_n_children(value.get()) > 0) {
      VariantPtr first(g_variant_get_child_value(value.get(), 0));
      return g_variant_get_string(first.get(), nullptr);
    }
    return "(other)";
  }

 private:
  GObjectPtr<GDBusConnection> connection_;
};

std::string ClipBytes() {
  std::ifstream file(std::filesystem::path(QUELVO_MEDIA_CLIPS) / "vp9-opus.webm", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// While the page plays, the desktop's media controls see one player: the program's, named and
// pictured after its desktop entry, with the page's media session metadata; its play-pause and
// next reach the page's own handlers, raising it brings the minimised window forward, and it goes
// with the page.
TEST(DesktopMediaControls, ShowThePagesPlayerAsTheProgramsAndReachThePage) {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_NE(address, nullptr) << "the test desktop has a session bus";
  DesktopSide desktop(address);
  RecordingPage page;
  TMainForm& form = page.Form();
  page.Program().Site().SetPage(kClipPath, {ClipBytes(), "video/webm", {}, 200});
  form.WVBrowser1.ExecuteScript(std::string("(() => { const clip = '") + kClipPath + "';" + kPlayer + "})();");
  ASSERT_EQ(page.Ask("'ready'"), "ready");
  EXPECT_TRUE(desktop.Players().empty()) << "a player before anything plays";

  form.WVWindowParent1.SetFocus();
  const platform::KeyPress space[] = {{platform::VirtualKey::Space, true}, {platform::VirtualKey::Space, false}};
  platform::SendKeyPresses(form.WVWindowParent1, space);
  ASSERT_TRUE(page.WaitFor("playing")) << testing::PrintToString(page.Seen());

  std::vector<std::string> players;
  ASSERT_TRUE(ProgramUnderTest::RunUntil(
      [&] {
        players = desktop.Players();
        return players.size() == 1 &&
               desktop.MetadataText(players.front(), "xesam:title") == "Canción de prueba";
      },
      std::chrono::seconds(60)))
      << testing::PrintToString(players);
  const std::string& player = players.front();
  EXPECT_EQ(desktop.Text(player, "org.mpris.MediaPlayer2", "DesktopEntry"), ProgramIdentity().desktopId);
  EXPECT_EQ(desktop.Text(player, "org.mpris.MediaPlayer2", "Identity"), kApplicationTitle);
  VariantPtr canRaise = desktop.Property(player, "org.mpris.MediaPlayer2", "CanRaise");
  EXPECT_TRUE(canRaise && g_variant_get_boolean(canRaise.get()));
  EXPECT_EQ(desktop.MetadataText(player, "xesam:artist"), "Artista de prueba");
  EXPECT_EQ(desktop.Text(player, "org.mpris.MediaPlayer2.Player", "PlaybackStatus"), "Playing");

  // The media keys' play-pause and next, as the desktop passes them on.
  for (const auto& [method, entry] : {std::pair{"PlayPause", "action pause"}, std::pair{"Next", "action nexttrack"}}) {
    EXPECT_TRUE(desktop.Call(player, kPlayerPath, "org.mpris.MediaPlayer2.Player", method)) << method;
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return testing::Matches(Contains(entry))(page.Seen()); }))
        << method << ": " << testing::PrintToString(page.Seen());
  }

  // A Wayland compositor tells no client that its window is minimised: there the call is all.
  if (synthesized_input::OnWayland()) {
    EXPECT_TRUE(desktop.Call(player, kPlayerPath, "org.mpris.MediaPlayer2", "Raise"));
  } else {
    form.Form.Minimize();
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.Form.WindowState() == platform::wsMinimized; }));
    EXPECT_TRUE(desktop.Call(player, kPlayerPath, "org.mpris.MediaPlayer2", "Raise"));
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] {
      return form.Form.WindowState() == platform::wsNormal && desktop::ActiveForTheWindowManager(form.Form);
    })) << "the window stayed in the background";
  }

  // The page goes with its video, and the player with it.
  form.WVBrowser1.ExecuteScript("location.reload();");
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return desktop.Players().empty(); }))
      << testing::PrintToString(desktop.Players());
}

// The pages' processes talk on a bus of the program's own; the programs the program opens — a
// page's new window in the default browser, an address the program opens itself — still get the
// desktop's session bus.
TEST(DesktopMediaControls, ProgramsTheProgramOpensGetTheDesktopsBus) {
  const std::string desktopBus = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  DefaultBrowserRecorder defaultBrowser;
  RecordingPage page;
  page.Form().WVBrowser1.ExecuteScript("window.open('https://example.invalid/ventana', '_blank');");
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return defaultBrowser.SessionBuses().size() == 1; }));
  ASSERT_TRUE(platform::OpenURL("https://example.invalid/enlace"));
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return defaultBrowser.SessionBuses().size() == 2; }));
  EXPECT_THAT(defaultBrowser.SessionBuses(), testing::Each(desktopBus));
}

}  // namespace
