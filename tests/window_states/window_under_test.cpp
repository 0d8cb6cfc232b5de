/*
 * Drives the main window for tests through keys sent to the page, keys on the desktop keyboard and
 * mouse clicks. Construction replaces the form's window-state callback with one that counts the
 * run and then calls the form's own handler. The typing methods keep the program running until a
 * visible result appears, a note in the page's record or the focus moving into the page. A step
 * test reads the look and the count before acting and hands both to ExpectStepEndsIn afterwards.
 */
#include "window_under_test.h"

#include "desktop_pointer.h"

#include "platform/keyboard.h"

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

MainFormSettings ShortPauses(unsigned fullScreenNoticeMilliseconds) {
  MainFormSettings settings = ProgramUnderTest::kShortPauses;
  settings.FullScreenNoticePauseMilliseconds = 20;
  settings.FullScreenNoticeMilliseconds = fullScreenNoticeMilliseconds;
  // Alt+F4 only arms the exit timer here: it must not fire during the test.
  settings.TimerExitAppInterval = 600000;
  return settings;
}

}  // namespace

WindowUnderTest::WindowUnderTest(unsigned fullScreenNoticeMilliseconds)
    : page_(ShortPauses(fullScreenNoticeMilliseconds), [this](TMainForm& form) {
        // stateChanges_ is declared before page_ and so is initialized first: the counter is ready
        // even if this callback runs while page_ is still being constructed.
        form.Form.OnWindowStateChange = [this, &form] {
          ++stateChanges_;
          form.FormWindowStateChange();
        };
      }) {}

void WindowUnderTest::TypeInPage(std::optional<platform::VirtualKey> modifier, platform::VirtualKey key) {
  // The record must start empty, because the wait below looks for exactly one "keyup x trusted";
  // one left by an earlier call would upset the count.
  ASSERT_TRUE(ForgetKeys());
  Form().WVWindowParent1.SetFocus();
  std::vector<platform::KeyPress> keys;
  if (modifier) keys.push_back({*modifier, true});
  keys.insert(keys.end(), {{key, true}, {key, false}});
  if (modifier) keys.push_back({*modifier, false});
  // X is released last, after the modifier, so its keyup marks that the earlier keys have been
  // seen. `key` must therefore not be X itself.
  keys.insert(keys.end(), {{platform::VirtualKey::X, true}, {platform::VirtualKey::X, false}});  // the end of the typing
  platform::SendKeyPresses(Form().WVWindowParent1, keys);
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return std::ranges::count(page_.Seen(), "keyup x trusted") == 1; }))
      << testing::PrintToString(page_.Seen());
}

void WindowUnderTest::TypeOnOwnControls(const std::string& keys) {
  GtkWindow* window = GTK_WINDOW(Form().Form.Window());
  // Desktop keys go to the active window, so typing sooner could send them elsewhere.
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return gtk_window_is_active(window); })) << "not the active window";
  gtk_window_set_focus(window, nullptr);
  ASSERT_TRUE(desktop::TypeKeys(keys));
  // With the focus cleared above, a focused descendant of the page's parent widget can only come
  // from the keys just typed.
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] {
    GtkWidget* focus = gtk_window_get_focus(window);
    return focus != nullptr && gtk_widget_is_ancestor(focus, Form().WVWindowParent1.Widget());
  })) << "the focus did not return to the page after " << keys;
}

void WindowUnderTest::ClickMaximizeButton() {
  const desktop::Rect button = desktop::OnScreen(Form().LabelMaximize);
  desktop::MoveMouse(button.CenterX(), button.CenterY());
  desktop::Click();
}

// Late notes of the page (a key released after the keyboard moved in, the viewport settling) may
// come either side of the mark.
bool WindowUnderTest::ForgetKeys() {
  Form().WVBrowser1.ExecuteScript("forget(); note('forgotten');");
  return ProgramUnderTest::RunUntil([&] {
    // A mark from an earlier call may still be there, followed by the keys typed since. Requiring
    // no keydown entry keeps that old record from passing for the emptied one.
    const auto seen = page_.Seen();
    return std::ranges::count(seen, "forgotten") == 1 &&
           std::ranges::none_of(seen, [](const std::string& entry) { return entry.starts_with("keydown"); });
  });
}

void WindowUnderTest::ExpectStepEndsIn(const StepStart& start, const WindowLook& expected) {
  EXPECT_TRUE(WaitForLook(Form(), expected)) << testing::PrintToString(LookOf(Form()));
  EXPECT_EQ(LookOf(Form()), expected);
  // With a count of 2 at the start, going from wsNormal to wsMaximized must end at 3, and going
  // back must leave it at 2. An extra run fails as well as a missing one.
  const bool entered = start.look.state == platform::wsNormal && expected.state == platform::wsMaximized;
  EXPECT_EQ(stateChanges_, start.stateChanges + (entered ? 1 : 0)) << "runs of the state-change handler";
}
