// The program's end as RunProgram goes through it: the main window, then the browser loader,
// while the window's events still wait in the event loop and the window delivers events as it
// goes. The test preset runs it as it is; the test-sanitize preset builds it, the program and its
// platform layer with AddressSanitizer, where a handler that reaches a part of the window already
// gone ends the test.

#include "desktop_pointer.h"
#include "page_view.h"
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

// The window still delivers its controls' events as the program ends: when `source` sends
// `signal`, the pointer leaves `control`.
void PointerLeavesWhen(GtkWidget* source, const char* signal, const platform::Control& control) {
  g_signal_connect(source, signal, G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* widget = static_cast<GtkWidget*>(data);
                     GdkEvent* leave = gdk_event_new(GDK_LEAVE_NOTIFY);
                     leave->crossing.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
                     leave->crossing.detail = GDK_NOTIFY_ANCESTOR;
                     gboolean handled = FALSE;
                     g_signal_emit_by_name(widget, "leave-notify-event", leave, &handled);
                     gdk_event_free(leave);
                   }),
                   control.Widget());
}

TEST(ProgramEnd, NothingTheWindowHadQueuedRunsOnceItHasGone) {
  ProgramUnderTest program;
  program.SetOnline(true);
  program.StartLoader();
  auto form = std::make_unique<TMainForm>(program.Loader(), ProgramUnderTest::kShortPauses);
  LeaveOutTheUpdateCheck(*form);
  form->Form.Show();
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return !form->WVBrowser1.DocumentTitle().empty(); }))
      << "the page loads";

  // The program's own handlers, which reach the browser and the window, and two of the test's:
  // waiting in the loop, and run by the window as it goes. No loop runs before the end.
  std::vector<std::string> ran;
  form->MenuHistorial.SetOnClick([&] { ran.push_back("MenuHistorial click"); });
  form->LabelMenu.SetOnMouseLeave([&] { ran.push_back("LabelMenu leave"); });
  Choose(form->MenuAcerca);
  Choose(form->MenuHistorial);
  ClickThroughAccessibility(form->LabelMinimize);
  // As the main browser's page goes, once the update browser and the tray icon have gone, and as
  // the window itself goes, after the browsers and the timers.
  ASSERT_NE(PageViewIn(form->WVWindowParent1), nullptr);
  PointerLeavesWhen(PageViewIn(form->WVWindowParent1), "destroy", form->LabelMenu);
  PointerLeavesWhen(PageViewIn(form->WVWindowParent1), "destroy", form->LabelClose);
  PointerLeavesWhen(static_cast<GtkWidget*>(form->Form.Window()), "unmap", form->LabelClose);
  // The real pointer goes over a caption button: its crossings are on their way as the window goes.
  const desktop::Rect close = desktop::OnScreen(form->LabelClose);
  desktop::MoveMouse(close.CenterX(), close.CenterY());

  form.reset();
  platform::ProcessPendingEvents();
  EXPECT_THAT(ran, testing::IsEmpty()) << "a handler of the gone window ran";
}

}  // namespace
