#include "desktop_pointer.h"
#include "dialog_answerer.h"
#include "dialog_watch.h"
#include "shown_window.h"
#include "window_look.h"

#include <gtk/gtk.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

MainFormSettings ShortPauses() {
  MainFormSettings settings = ProgramUnderTest::kShortPauses;
  settings.FullScreenNoticePauseMilliseconds = 20;
  return settings;
}

// The window manager maximising the window by its own means is full screen as far as the state
// goes: the state-change handler runs once and moves the host up, while the title bar and the
// rounded corners stay. The maximise button then gives back the normal window.
TEST(WindowManagerStates, MaximizedByTheWindowManagerMovesOnlyTheHost) {
  ProgramUnderTest program;
  program.SetOnline(true);
  program.StartLoader();
  TMainForm& form = program.CreateMainForm(ShortPauses());
  unsigned stateChanges = 0;
  form.Form.OnWindowStateChange = [&] {
    ++stateChanges;
    form.FormWindowStateChange();
  };
  form.Form.Show();
  ASSERT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));

  gtk_window_maximize(GTK_WINDOW(form.Form.Window()));
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.Form.WindowState() == platform::wsMaximized; }));
  EXPECT_EQ(stateChanges, 1u);
  const int height = form.Form.Height();
  EXPECT_GT(height, 806);
  WindowLook maximized{form.Form.Width(), height, platform::wsMaximized, true, platform::cpRound, 10, height - 20};
  EXPECT_TRUE(WaitForLook(form, maximized)) << testing::PrintToString(LookOf(form));

  // The host covers all but the button's upper 10 pixels now.
  const desktop::Rect button = desktop::OnScreen(form.LabelMaximize);
  desktop::MoveMouse(button.CenterX(), button.y + 5);
  desktop::Click();
  EXPECT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));
  EXPECT_EQ(stateChanges, 1u);
}

// On the offline notice Escape in full screen only leaves full screen; F11 enters it as online.
// In full screen offline, Escape only leaves full screen: no question is asked.
TEST(WindowManagerStates, OfflineKeysSwitchFullScreenAsOnline) {
  ShownWindow shown(false);
  DialogWatch unexpectedDialogs;
  TMainForm& form = shown.Form();
  GtkWindow* window = GTK_WINDOW(form.Form.Window());
  ASSERT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));

  // The real keyboard types into the active window.
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return gtk_window_is_active(window); }));
  gtk_window_set_focus(window, nullptr);
  ASSERT_TRUE(desktop::TypeKeys("F11"));
  EXPECT_TRUE(WaitForLook(form, FullScreenLook(form))) << testing::PrintToString(LookOf(form));

  ASSERT_TRUE(desktop::TypeKeys("Escape"));
  EXPECT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));
  EXPECT_THAT(unexpectedDialogs.Seen(), testing::IsEmpty());
}

// On the offline screen in the normal window, Escape is a way out: it asks.
TEST(WindowManagerStates, EscapeOnTheOfflineScreenAsksToExit) {
  ShownWindow shown(false);
  TMainForm& form = shown.Form();
  GtkWindow* window = GTK_WINDOW(form.Form.Window());
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return gtk_window_is_active(window); }));
  gtk_window_set_focus(window, nullptr);

  DialogAnswerer answerer("No");
  ASSERT_TRUE(desktop::TypeKeys("Escape"));
  // The question comes and is answered while the key is handled.
  platform::ProcessEventsUntil([] { return false; }, std::chrono::seconds(3));
  ASSERT_TRUE(answerer.Finish()) << answerer.Log();
  EXPECT_THAT(answerer.Texts(), testing::Contains("¿Estás seguro de que deseas cerrar la aplicación?"));
  platform::ProcessPendingEvents();
  EXPECT_TRUE(form.Form.IsShowing());
  EXPECT_EQ(form.Form.WindowState(), platform::wsNormal);
}

}  // namespace
