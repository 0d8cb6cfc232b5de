#include "awake_services.h"
#include "recording_page.h"
#include "synthesized_input.h"
#include "x11_window_id.h"

#include "platform/keyboard.h"
#include "platform/test_observers.h"
#include "platform/user_namespaces.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testing::Field;
using testing::IsEmpty;
using testing::MatchesRegex;

// How the page's video starts: seen and heard, or in a way that the screen may blank all the same
// until the page lets the user watch it (sound on, loop off, its own size).
enum class Video {
  Audible,
  Silent,  // volume 0
  Looping,
  ASpeck,    // with its sound, one pixel wide and high
  InAFrame,  // with its sound, in a frame of the page
};

enum class Ending {
  Pause,            // the page pauses it
  PlaysToItsEnd,    // a clip of four seconds
  ProgramEnds,      // the program's window goes, as at the program's end
  LeavesThePage,    // the page takes it out (the engine pauses it)
  Mutes,            // the page mutes it, and it plays on
  Shrinks,          // the page makes it a speck, and it plays on
  WindowMinimised,  // the user minimises the window, and it plays on
  WindowHidden,     // the window is hidden (to the tray), and it plays on
};

struct AwakeCase {
  const char* name;
  std::vector<AwakeService> services;  // on the session bus, each a stand-in
  Video video;
  AwakeService keeper;  // the one that keeps the screen awake while the video plays with its sound
  Ending ending;
};

void PrintTo(const AwakeCase& awakeCase, std::ostream* out) { *out << awakeCase.name; }

// In clips/: four seconds, and a minute that plays on for as long as a test needs it.
constexpr char kShortClip[] = "h264-aac.mp4";
constexpr char kLongClip[] = "vp9-opus-minute.webm";
constexpr char kClipsPath[] = "/QuelvoPlayerFinal/media/";

// Space starts the video, as a player's play button does: the engine lets a page start sound from
// the user's action. The page notes "media playing" once the video has played a second, "media
// ended" at its end.
constexpr char kPlayer[] = R"(
var video;
// The frame is ready once its own document has loaded, not the empty one it starts with.
let frameReady = !inFrame;
const frame = inFrame ? document.createElement('iframe') : null;
if (frame) {
  frame.srcdoc = '<!DOCTYPE html><body></body>';
  frame.addEventListener('load', () => { frameReady = frame.contentDocument.URL === 'about:srcdoc'; });
  document.body.appendChild(frame);
}
function ready() { return frameReady; }
function letTheUserWatch() {
  video.volume = 1;
  video.muted = false;
  video.loop = false;
  video.removeAttribute('width');
  video.removeAttribute('height');
}

addEventListener('keydown', event => {
  if (event.key !== ' ') return;
  // As players do: the page is not scrolled away from the video.
  event.preventDefault();
  const home = frame ? frame.contentDocument : document;
  video = home.createElement('video');
  Object.assign(video, settings);
  home.body.prepend(video);
  video.addEventListener('timeupdate', function played() {
    if (video.currentTime < 1) return;
    video.removeEventListener('timeupdate', played);
    note('media playing');
  });
  video.addEventListener('ended', () => note('media ended'));
  video.src = new URL(clip, location.href).href;
  video.play().catch(error => note('media refused ' + error.name));
}, {once: true});
)";

const char* SettingsOf(Video video) {
  switch (video) {
    case Video::Silent:
      return "{volume: 0}";
    case Video::Looping:
      return "{loop: true}";
    case Video::ASpeck:
      return "{width: 1, height: 1}";
    case Video::Audible:
    case Video::InAFrame:
      break;
  }
  return "{}";
}

bool StartsAudible(Video video) { return video == Video::Audible || video == Video::InAFrame; }

std::string ClipBytes(const char* clip) {
  std::ifstream file(std::filesystem::path(QUELVO_MEDIA_CLIPS) / clip, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The calls that the keeper receives, first the inhibition, then its lifting.
std::vector<testing::Matcher<const StandInAwakeService::Call&>> KeeperCalls(AwakeService keeper,
                                                                            std::uint32_t window) {
  const auto call = [](const char* method, const std::string& arguments) {
    return testing::AllOf(Field(&StandInAwakeService::Call::method, method),
                          Field(&StandInAwakeService::Call::arguments, MatchesRegex(arguments)));
  };
  const std::string reason = "Reproduciendo un vídeo";
  const std::string program = g_get_prgname();
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", window);
  switch (keeper) {
    case AwakeService::ScreenSaver:
      return {call("Inhibit", "\\('" + program + "', '" + reason + "'\\)"), call("UnInhibit", R"(\(1,\))")};
    case AwakeService::SessionManager:
      return {call("Inhibit", "\\('" + program + "', " + std::to_string(window) + ", '" + reason + "', 8\\)"),
              call("Uninhibit", R"(\(1,\))")};
    case AwakeService::Portal:
      // A Wayland window has no name to give.
      return {call("Inhibit", "\\('" + (window != 0 ? "x11:" + std::string(hex) : std::string()) +
                                  "', 8, \\{'reason': <'" + reason + "'>\\}\\)"),
              call("Close", "/org/freedesktop/portal/desktop/request/quelvo/1")};
  }
  return {};
}

// The page of the tests: `kPlayer` for a clip, with the functions the tests call.
void LoadThePlayer(TMainForm& form, const std::string& clipPath, Video video) {
  form.WVBrowser1.ExecuteScript("(() => { const clip = '" + clipPath +
                                "', inFrame = " + (video == Video::InAFrame ? "true" : "false") +
                                ", settings = " + SettingsOf(video) + ";" + kPlayer +
                                "window.ready = ready; window.letTheUserWatch = letTheUserWatch; "
                                "window.pauseVideo = () => video.pause(); "
                                "window.playVideo = () => video.play(); "
                                "window.muteVideo = () => { video.muted = true; }; "
                                "window.shrinkVideo = () => { video.width = 1; video.height = 1; }; "
                                "window.removeVideo = () => video.remove(); "
                                // Pauses and plays the video every 20 ms, `times` times, then
                                // leaves it paused; notes how often it played meanwhile.
                                "window.toggleVideo = times => { let played = 0;"
                                "  const counted = () => ++played; video.addEventListener('playing', counted);"
                                "  const timer = setInterval(() => {"
                                "  if (--times <= 0) { clearInterval(timer); video.pause();"
                                "    video.removeEventListener('playing', counted); note('toggled ' + played); return; }"
                                "  if (video.paused) video.play(); else video.pause(); }, 20); }; })();");
}

class ScreenAwake : public testing::TestWithParam<AwakeCase> {};

// While the user watches a video — it plays, with its sound on, of a size to be seen, in a window
// on the screen — the program asks the desktop to keep the screen awake — the GNOME session
// manager, or else org.freedesktop.ScreenSaver, or else the desktop portal — and lifts it as any
// of that ends; nobody else is asked.
TEST_P(ScreenAwake, StaysAwakeWhileTheUserWatchesAVideo) {
  const AwakeCase& awakeCase = GetParam();
#ifdef QUELVO_PAGES_WITHOUT_SANDBOX
  ASSERT_FALSE(platform::UserNamespacesAllowed()) << "the pages would run in the engine's sandbox";
#endif
  std::vector<std::unique_ptr<StandInAwakeService>> services;
  for (AwakeService service : awakeCase.services) services.push_back(std::make_unique<StandInAwakeService>(service));
  StandInAwakeService* keeper = nullptr;
  for (auto& service : services)
    if (service->Service() == awakeCase.keeper) keeper = service.get();
  ASSERT_NE(keeper, nullptr);

  auto page = std::make_unique<RecordingPage>();
  TMainForm& form = page->Form();
  // Known once the program has opened its display.
  if (awakeCase.ending == Ending::WindowMinimised && synthesized_input::OnWayland())
    GTEST_SKIP() << "a Wayland compositor tells no window that it is minimised";
  const bool shortVideo = awakeCase.ending == Ending::PlaysToItsEnd;
  const std::string clipPath = std::string(kClipsPath) + (shortVideo ? kShortClip : kLongClip);
  page->Program().Site().SetPage(
      clipPath, {ClipBytes(shortVideo ? kShortClip : kLongClip), shortVideo ? "video/mp4" : "video/webm", {}, 200});
  LoadThePlayer(form, clipPath, awakeCase.video);
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return page->Ask("ready()") == "true"; }));
  const std::uint32_t window = X11WindowId(form.Form.Window());
  EXPECT_EQ(window != 0, !synthesized_input::OnWayland());
  form.WVWindowParent1.SetFocus();
  const platform::KeyPress space[] = {{platform::VirtualKey::Space, true}, {platform::VirtualKey::Space, false}};
  platform::SendKeyPresses(form.WVWindowParent1, space);

  const auto noted = [&](const std::string& entry) {
    return ProgramUnderTest::RunUntil(
        [&] {
          const auto seen = page->Seen();
          return std::ranges::find(seen, entry) != seen.end() ||
                 std::ranges::any_of(seen, [](const std::string& e) { return e.starts_with("media refused"); });
        },
        std::chrono::seconds(60));
  };
  if (!StartsAudible(awakeCase.video)) {
    // The video plays, silent, looping or too small to be seen: the screen may blank. By the page's note the program has
    // heard of the playback from the page, and its calls would have reached the services.
    ASSERT_TRUE(noted("media playing")) << testing::PrintToString(page->Seen());
    ASSERT_THAT(page->Seen(), testing::Contains("media playing"));
    EXPECT_FALSE(platform::TestObservers::PagePlaysVideo(form.WVBrowser1));
    for (auto& service : services) {
      ASSERT_TRUE(service->CaughtUp());
      EXPECT_THAT(service->Calls(), IsEmpty()) << AwakeServiceName(service->Service());
    }
    form.WVBrowser1.ExecuteScript("letTheUserWatch();");
  }

  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return keeper->Held() == 1; }, std::chrono::seconds(60)))
      << testing::PrintToString(page->Seen());
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return platform::TestObservers::PagePlaysVideo(form.WVBrowser1); }))
      << "the program has heard of the playback";
  // The keeper's answer has reached whoever asked: what follows meets a held inhibition.
  ASSERT_TRUE(keeper->CaughtUp());

  switch (awakeCase.ending) {
    case Ending::Pause:
      form.WVBrowser1.ExecuteScript("pauseVideo();");
      break;
    case Ending::PlaysToItsEnd:
      ASSERT_TRUE(noted("media ended")) << testing::PrintToString(page->Seen());
      break;
    case Ending::ProgramEnds:
      page.reset();
      break;
    case Ending::LeavesThePage:
      form.WVBrowser1.ExecuteScript("removeVideo();");
      break;
    case Ending::Mutes:
      form.WVBrowser1.ExecuteScript("muteVideo();");
      break;
    case Ending::Shrinks:
      form.WVBrowser1.ExecuteScript("shrinkVideo();");
      break;
    case Ending::WindowMinimised:
      form.Form.Minimize();
      break;
    case Ending::WindowHidden:
      gtk_widget_hide(form.Form.Window());
      break;
  }
  // Playing on where only the window changed.
  const bool stillPlays = awakeCase.ending == Ending::WindowMinimised || awakeCase.ending == Ending::WindowHidden;
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] {
    return keeper->Held() == 0 &&
           (!page || platform::TestObservers::PagePlaysVideo(page->Form().WVBrowser1) == stillPlays);
  }));
  const auto expected = KeeperCalls(awakeCase.keeper, window);
  EXPECT_THAT(keeper->Calls(), testing::ElementsAreArray(expected));
  // Nobody else was asked meanwhile.
  for (auto& service : services) {
    if (service.get() == keeper) continue;
    ASSERT_TRUE(service->CaughtUp());
    EXPECT_THAT(service->Calls(), IsEmpty()) << AwakeServiceName(service->Service());
  }
}

// A page that pauses and plays its video fifty times a second reaches the desktop once a second at
// most, and the screen is let go after the last pause.
TEST(ScreenAwakePace, APageTogglingItsVideoReachesTheDesktopOnceASecondAtMost) {
  StandInAwakeService keeper(AwakeService::SessionManager);
  RecordingPage page;
  TMainForm& form = page.Form();
  const std::string clipPath = std::string(kClipsPath) + kLongClip;
  page.Program().Site().SetPage(clipPath, {ClipBytes(kLongClip), "video/webm", {}, 200});
  LoadThePlayer(form, clipPath, Video::Audible);
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return page.Ask("ready()") == "true"; }));
  // No call reaches the keeper before this.
  const auto start = std::chrono::steady_clock::now();
  form.WVWindowParent1.SetFocus();
  const platform::KeyPress space[] = {{platform::VirtualKey::Space, true}, {platform::VirtualKey::Space, false}};
  platform::SendKeyPresses(form.WVWindowParent1, space);
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return keeper.Held() == 1; }, std::chrono::seconds(60)))
      << testing::PrintToString(page.Seen());

  form.WVBrowser1.ExecuteScript("toggleVideo(150);");
  const auto toggled = [&] {
    const auto seen = page.Seen();
    const auto found = std::ranges::find_if(seen, [](const std::string& e) { return e.starts_with("toggled "); });
    return found != seen.end() ? std::stoi(found->substr(8)) : -1;
  };
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return toggled() >= 0; }, std::chrono::seconds(60)))
      << testing::PrintToString(page.Seen());
  // Played again and again: each would have been a call without the pace.
  ASSERT_GE(toggled(), 10);
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return keeper.Held() == 0; }));
  ASSERT_TRUE(keeper.CaughtUp());
  // Every call the keeper has had was sent within this time, one a second at most: however slow
  // the machine, no more than that.
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LE(keeper.Calls().size(), static_cast<std::size_t>(seconds) + 1) << seconds << " s";
  EXPECT_THAT(keeper.Calls(), testing::Not(IsEmpty()));
}

constexpr AwakeService kScreenSaver = AwakeService::ScreenSaver;
constexpr AwakeService kSessionManager = AwakeService::SessionManager;
constexpr AwakeService kPortal = AwakeService::Portal;

// The engine's own requests go to the bus the program gives its processes, where nobody listens:
// the program asks, whichever services the desktop has.
#ifndef QUELVO_PAGES_WITHOUT_SANDBOX
INSTANTIATE_TEST_SUITE_P(
    Desktops, ScreenAwake,
    testing::Values(
        AwakeCase{"EveryServiceListens", {kPortal, kSessionManager, kScreenSaver}, Video::Audible,
                  kSessionManager, Ending::Pause},
        AwakeCase{"ScreenSaverAndPortal", {kPortal, kScreenSaver}, Video::Audible,
                  kScreenSaver, Ending::Pause},
        AwakeCase{"PortalAlone", {kPortal}, Video::Audible,
                  kPortal, Ending::Pause},
        AwakeCase{"UntilItsEnd", {kSessionManager}, Video::Audible,
                  kSessionManager, Ending::PlaysToItsEnd},
        // The program's end lifts what it holds.
        AwakeCase{"UntilTheProgramEnds", {kSessionManager}, Video::Audible,
                  kSessionManager, Ending::ProgramEnds},
        AwakeCase{"UntilItLeavesThePage", {kSessionManager}, Video::Audible,
                  kSessionManager, Ending::LeavesThePage},
        AwakeCase{"InAFrameOfThePage", {kSessionManager}, Video::InAFrame,
                  kSessionManager, Ending::Pause},
        AwakeCase{"SilentUntilItsVolumeGoesUp", {kSessionManager}, Video::Silent,
                  kSessionManager, Ending::Pause},
        AwakeCase{"LoopingUntilItStopsLooping", {kSessionManager}, Video::Looping,
                  kSessionManager, Ending::Pause},
        AwakeCase{"ASpeckUntilItTakesItsSize", {kSessionManager}, Video::ASpeck,
                  kSessionManager, Ending::Pause},
        // Muted, it is not heard: the engine would keep the screen awake for it on GStreamer. (A
        // video that starts muted does not advance in the test session.)
        AwakeCase{"UntilItIsMuted", {kSessionManager}, Video::Audible,
                  kSessionManager, Ending::Mutes},
        AwakeCase{"UntilItShrinksToASpeck", {kSessionManager}, Video::Audible,
                  kSessionManager, Ending::Shrinks},
        AwakeCase{"UntilTheWindowIsMinimised", {kSessionManager}, Video::Audible,
                  kSessionManager, Ending::WindowMinimised},
        AwakeCase{"UntilTheWindowIsHidden", {kPortal}, Video::Audible,
                  kPortal, Ending::WindowHidden}),
    [](const testing::TestParamInfo<AwakeCase>& info) { return std::string(info.param.name); });
#else
INSTANTIATE_TEST_SUITE_P(
    DesktopsWithoutSandbox, ScreenAwake,
    testing::Values(
        AwakeCase{"EveryServiceListens", {kScreenSaver, kSessionManager, kPortal}, Video::Audible,
                  kSessionManager, Ending::Pause},
        AwakeCase{"ScreenSaverAlone", {kScreenSaver}, Video::Audible,
                  kScreenSaver, Ending::Pause},
        AwakeCase{"PortalAlone", {kPortal}, Video::Audible,
                  kPortal, Ending::Pause}),
    [](const testing::TestParamInfo<AwakeCase>& info) { return std::string(info.param.name); });
#endif

}  // namespace
