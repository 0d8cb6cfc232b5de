// A desktop whose window manager does not carry out a full-screen request: here, one without any
// window manager, where nobody answers the window's requests.
#include "program_under_test.h"
#include "window_look.h"

#include "platform/browser.h"

#include <gtk/gtk.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <gdk/gdkx.h>

namespace {

// A window manager here would carry the request out.
bool WindowManagerAnswers() {
  return gdk_x11_screen_supports_net_wm_hint(gdk_screen_get_default(),
                                             gdk_atom_intern_static_string("_NET_WM_STATE_FULLSCREEN"));
}

struct WayIn {
  const char* name;
  std::function<void(TMainForm&)> enter;
};

// Each way into full screen, unanswered, ends in the normal window as the user sees it: the title
// bar back, the host below it, the state normal, the state-change handler run once. So the next
// way in (or F11 in the page, which only acts in the normal window) asks again instead of doing
// nothing.
TEST(UnansweredRequests, FullScreenNotCarriedOutLeavesTheNormalWindow) {
  ProgramUnderTest program;
  if (WindowManagerAnswers()) GTEST_SKIP() << "a window manager answers here; this case runs in a desktop without one";
  MainFormSettings settings = ProgramUnderTest::kShortPauses;
  settings.FullScreenNoticePauseMilliseconds = 20;
  unsigned stateChanges = 0;
  TMainForm* shown = ShowCountingStateChanges(program, settings, stateChanges);
  ASSERT_NE(shown, nullptr);
  TMainForm& form = *shown;

  const std::vector<WayIn> waysIn{
      {"maximise button", [](TMainForm& f) { f.LabelMaximizeClick(); }},
      {"F11 in the page",
       [](TMainForm& f) {
         const platform::AcceleratorKeyPressedEventArgs f11{platform::VirtualKey::F11, true};
         f.WVBrowser1AcceleratorKeyPressed(&f11);
       }},
      {"Maximizar item", [](TMainForm& f) { f.MenuSistemaMaximizeClick(); }},
  };
  for (const WayIn& way : waysIn) {
    SCOPED_TRACE(way.name);
    const unsigned changesBefore = stateChanges;
    way.enter(form);  // returns once the request's time is up
    EXPECT_EQ(form.Form.WindowState(), platform::wsNormal);
    EXPECT_EQ(stateChanges, changesBefore + 1) << "runs of the state-change handler";
    WindowLook normal = NormalLook();
    // Entering full screen squares the corners as its last step, whatever the answer.
    normal.corners = platform::cpDoNotRound;
    EXPECT_TRUE(WaitForLook(form, normal)) << testing::PrintToString(LookOf(form));
  }
}

}  // namespace
