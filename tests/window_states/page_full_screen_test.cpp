#include "desktop_pointer.h"
#include "site_paths.h"
#include "web_processes.h"
#include "window_look.h"
#include "window_under_test.h"

#include "app/browser/addresses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr platform::VirtualKey kEscape = platform::VirtualKey::Escape;
constexpr platform::VirtualKey kP = platform::VirtualKey::A + ('P' - 'A');

enum class Window { Normal, FullScreen };

struct Step {
  const char* name;
  std::function<void(WindowUnderTest&)> act;
  Window window;
  bool pageInFullScreen;
};

void TypeInPage(WindowUnderTest& window, platform::VirtualKey key) { window.TypeInPage(WindowUnderTest::kNoModifier, key); }

void PageLeavesByItsOwnControl(WindowUnderTest& window) {
  ASSERT_TRUE(window.Page().Forget());
  window.Form().WVBrowser1.ExecuteScript("document.exitFullscreen();");
}

void ClickMaximizeButton(WindowUnderTest& window) {
  ASSERT_TRUE(window.Page().Forget());
  window.ClickMaximizeButton();
}

// The page's own full screen with the window in either state, entered and left in both orders;
// each step starts where the one before left the window and the page.
const std::vector<Step>& Steps() {
  static const std::vector<Step> steps{
      {"the page's full screen in the normal window", [](auto& w) { TypeInPage(w, kP); }, Window::Normal, true},
      {"Escape in the page leaves the page's full screen", [](auto& w) { TypeInPage(w, kEscape); }, Window::Normal,
       false},
      {"the program's full screen", ClickMaximizeButton, Window::FullScreen, false},
      {"the page's full screen within the program's", [](auto& w) { TypeInPage(w, kP); }, Window::FullScreen, true},
      {"the page's own control leaves only the page's", PageLeavesByItsOwnControl, Window::FullScreen, false},
      {"the page's full screen again", [](auto& w) { TypeInPage(w, kP); }, Window::FullScreen, true},
      {"Escape in the page leaves both", [](auto& w) { TypeInPage(w, kEscape); }, Window::Normal, false},
      {"the page's full screen first", [](auto& w) { TypeInPage(w, kP); }, Window::Normal, true},
      {"then the program's", ClickMaximizeButton, Window::FullScreen, true},
      {"Escape in the page leaves both again", [](auto& w) { TypeInPage(w, kEscape); }, Window::Normal, false},
      {"the page's full screen once more", [](auto& w) { TypeInPage(w, kP); }, Window::Normal, true},
      {"the page's own control in the normal window", PageLeavesByItsOwnControl, Window::Normal, false},
  };
  return steps;
}

// What the page says of itself: "on WxH" in its full screen, with the size of its element in full
// screen; "off" outside.
std::string PageSays(WindowUnderTest& window) {
  if (!window.Page().Forget()) return "no answer";
  return window.Page().Ask(
      "document.fullscreenElement ? 'on ' + Math.round(document.fullscreenElement.getBoundingClientRect().width) + "
      "'x' + Math.round(document.fullscreenElement.getBoundingClientRect().height) : 'off'");
}

std::string HostFilled(WindowUnderTest& window) {
  const desktop::Rect host = desktop::InWindow(window.Form().WVWindowParent1);
  return "on " + std::to_string(host.width) + "x" + std::to_string(host.height);
}

// A page's own full screen fills the browser's host, whatever the window's state: the window
// keeps its size, state, title bar and corners, the program's state-change handler does not run,
// and the page reads itself as in full screen until Escape or its own control takes it out.
TEST(PageFullScreen, FillsTheHostAndLeavesTheWindowAlone) {
  WindowUnderTest window;
  TMainForm& form = window.Form();
  ASSERT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));
  const WindowLook full = FullScreenLook(form);

  for (const Step& step : Steps()) {
    SCOPED_TRACE(step.name);
    const WindowUnderTest::StepStart start = window.BeginStep();
    const bool pageBefore = PageSays(window) != "off";
    step.act(window);
    if (pageBefore != step.pageInFullScreen) {
      const std::string note = step.pageInFullScreen ? "fullscreen on" : "fullscreen off";
      ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return std::ranges::count(window.Page().Seen(), note) > 0; }))
          << testing::PrintToString(window.Page().Seen());
    }
    window.ExpectStepEndsIn(start, step.window == Window::FullScreen ? full : NormalLook());
    const std::string pageExpected = step.pageInFullScreen ? HostFilled(window) : "off";
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return PageSays(window) == pageExpected; }))
        << "the page says " << PageSays(window) << ", not " << pageExpected;
  }
}

// Runs `script` in the page, its record emptied first, and waits until the page has noted `note`.
bool ScriptAndNote(WindowUnderTest& window, const char* script, const std::string& note) {
  if (!window.Page().Forget()) return false;
  window.Form().WVBrowser1.ExecuteScript(script);
  return ProgramUnderTest::RunUntil([&] { return std::ranges::count(window.Page().Seen(), note) > 0; });
}

// The engine finishes a page's entry into its full screen only when the view is next drawn, and a
// late finish, coming when the page has left and is entering again, makes the engine forget which
// element is in full screen. Escape still takes the page out then. Round after round, in the
// normal window: a round meets such a late finish now and then.
TEST(PageFullScreen, EscapeLeavesItAfterAQuickReentry) {
  WindowUnderTest window;
  TMainForm& form = window.Form();
  ASSERT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));
  constexpr char kEnter[] = "document.getElementById('player').requestFullscreen();";
  constexpr char kLeave[] = "document.exitFullscreen();";
  for (int round = 1; round <= 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(ScriptAndNote(window, kEnter, "fullscreen on")) << testing::PrintToString(window.Page().Seen());
    ASSERT_TRUE(ScriptAndNote(window, kLeave, "fullscreen off")) << testing::PrintToString(window.Page().Seen());
    ASSERT_TRUE(ScriptAndNote(window, kEnter, "fullscreen on")) << testing::PrintToString(window.Page().Seen());
    TypeInPage(window, kEscape);
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return std::ranges::count(window.Page().Seen(), "fullscreen off") > 0; }))
        << testing::PrintToString(window.Page().Seen());
  }
  EXPECT_EQ(LookOf(form), NormalLook());
  EXPECT_EQ(window.StateChanges(), 0u) << "runs of the state-change handler";
}

// Puts the page in its full screen, lets `replace` put another in its place, and answers whether
// Escape, typed once that page has come, reaches it.
bool EscapeReachesThePageAfter(WindowUnderTest& window, const std::function<void()>& replace) {
  RecordingPage& page = window.Page();
  TypeInPage(window, kP);
  if (!ProgramUnderTest::RunUntil([&] { return std::ranges::count(page.Seen(), "fullscreen on") > 0; })) {
    ADD_FAILURE() << "not in full screen: " << testing::PrintToString(page.Seen());
    return false;
  }
  const unsigned loads = page.Program().Site().RequestCount(demo_site::kPlayerPagePath);
  replace();
  if (!ProgramUnderTest::RunUntil([&] {
        return page.Program().Site().RequestCount(demo_site::kPlayerPagePath) > loads &&
               window.Form().WVBrowser1.DocumentTitle() == RecordingPage::kEmptyTitle;
      })) {
    ADD_FAILURE() << "the page did not come back: " << window.Form().WVBrowser1.DocumentTitle();
    return false;
  }
  TypeInPage(window, kEscape);
  return std::ranges::count(page.Seen(), "keydown Escape trusted") == 1;
}

// A page that goes while in its full screen takes its full screen with it: Escape reaches the
// page that comes next.
TEST(PageFullScreen, EscapeReachesTheNextPage) {
  WindowUnderTest window;
  EXPECT_TRUE(EscapeReachesThePageAfter(window, [&] { window.Form().WVBrowser1.Navigate(WebApplicationURL()); }))
      << testing::PrintToString(window.Page().Seen());
}

// The same after the page's web process ended in full screen: the program forgets the page's full
// screen then, but the engine's view keeps its own and takes Escape for itself, so that the page
// loaded again never sees the key (nor enters its full screen again). Kept until the view can be
// brought out of it.
TEST(PageFullScreen, DISABLED_EscapeReachesThePageAfterItsWebProcessEndedInFullScreen) {
  WindowUnderTest window;
  EXPECT_TRUE(EscapeReachesThePageAfter(window, [] { ASSERT_GT(KillWebProcesses(), 0u); }))
      << testing::PrintToString(window.Page().Seen());
}

}  // namespace
