// The program's end as RunProgram goes through it: the splash form, the main window, then the
// browser loader, while the window's events still wait in the event loop. The test preset runs it
// as it is; the test-sanitize preset builds it, the program and its platform layer with
// AddressSanitizer, where a handler that reaches a part of the window already gone ends the test.

#include "app/splash/splash_form.h"
#include "desktop_pointer.h"
#include "platform/event_loop.h"
#include "program_under_test.h"
#include "update_check_events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Chooses a menu item as the user does: its command is posted and runs from the loop.
void Choose(const platform::MenuItem& item) { gtk_menu_item_activate(GTK_MENU_ITEM(item.Widget())); }

// Clicks a caption button as an assistive tool does: the click is posted and runs from the loop.
void ClickThroughAccessibility(const platform::Control& button) {
  atk_action_do_action(ATK_ACTION(gtk_widget_get_accessible(button.Widget())), 0);
}

TEST(ProgramEnd, NothingTheWindowHadQueuedRunsOnceItHasGone) {
  ProgramUnderTest program;
  program.SetOnline(true);
  program.StartLoader();
  auto splash = std::make_unique<TFormSplashForm>();
  auto form = std::make_unique<TMainForm>(program.Loader(), ProgramUnderTest::kShortPauses);
  LeaveOutTheUpdateCheck(*form);
  form->Form.Show();
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return !form->WVBrowser1.DocumentTitle().empty(); }))
      << "the page loads";

  // Waiting in the loop: the program's own handlers, which reach the browser and the window, and
  // one of the test's. No loop runs before the end.
  std::vector<std::string> ran;
  form->MenuHistorial.SetOnClick([&] { ran.push_back("MenuHistorial"); });
  Choose(form->MenuAcerca);
  Choose(form->MenuHistorial);
  ClickThroughAccessibility(form->LabelMinimize);
  // The pointer goes over a caption button: its entry, and its leaving as the window goes, are on their way.
  const desktop::Rect close = desktop::OnScreen(form->LabelClose);
  desktop::MoveMouse(close.CenterX(), close.CenterY());

  splash.reset();
  form.reset();
  platform::ProcessPendingEvents();
  EXPECT_THAT(ran, testing::IsEmpty()) << "a handler of the gone window ran";
}

}  // namespace
