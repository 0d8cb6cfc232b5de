#include "desktop_pointer.h"
#include "dialog_answerer.h"
#include "dialog_watch.h"
#include "shown_window.h"
#include "window_look.h"

#include "platform/gtk/loop/program_handler_hold.h"
#include "platform/timer.h"

#include <gtk/gtk.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would clash with names above.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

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
  unsigned stateChanges = 0;
  TMainForm* shown = ShowCountingStateChanges(program, ShortPauses(), stateChanges);
  ASSERT_NE(shown, nullptr);
  TMainForm& form = *shown;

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

// Runs the event loop until every handler of the program waiting for its turn has had it: a
// timer's tick due now queues behind them.
bool WaitingHandlersRan() {
  platform::Timer marker(1, true);
  return ProgramUnderTest::RunUntil([&] { return marker.TickCount() > 0; });
}

// The window manager maximises the window while the program's handlers are held (a notice being
// drawn, say), and the program then asks for full screen: one entry into full screen, one run of
// the state-change handler.
TEST(WindowManagerStates, AChangeHeldAndThenTheProgramsOwnRequestAreToldOnce) {
  ProgramUnderTest program;
  unsigned stateChanges = 0;
  TMainForm* shown = ShowCountingStateChanges(program, ShortPauses(), stateChanges);
  ASSERT_NE(shown, nullptr);
  TMainForm& form = *shown;

  {
    platform::gtk::ProgramHandlerHold hold;
    gtk_window_maximize(GTK_WINDOW(form.Form.Window()));
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.Form.WindowState() == platform::wsMaximized; }));
    EXPECT_EQ(stateChanges, 0u) << "ran inside the hold";
  }
  form.Form.SetWindowState(platform::wsFullScreen);
  EXPECT_EQ(stateChanges, 1u) << "the request's own change is told before the request returns";
  ASSERT_TRUE(WaitingHandlersRan());
  EXPECT_EQ(stateChanges, 1u) << "runs of the state-change handler";
  EXPECT_EQ(form.Form.WindowState(), platform::wsMaximized);
}

// Asks the window manager, from a connection of its own as a dock or another program would, to
// take the window out of the given states (EWMH _NET_WM_STATE, sent to the root window).
void AskWindowManagerToRemove(GtkWidget* window, const char* state, const char* secondState = nullptr) {
  std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr), &XCloseDisplay);
  ASSERT_NE(display, nullptr);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = gdk_x11_window_get_xid(gtk_widget_get_window(window));
  event.xclient.message_type = XInternAtom(display.get(), "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 0;  // remove
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(display.get(), state, False));
  if (secondState != nullptr)
    event.xclient.data.l[2] = static_cast<long>(XInternAtom(display.get(), secondState, False));
  event.xclient.data.l[3] = 2;  // on behalf of the user, by a pager or a desktop tool
  ASSERT_NE(XSendEvent(display.get(), DefaultRootWindow(display.get()), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &event),
            0);
  XFlush(display.get());
}

struct WayOut {
  const char* name;
  std::function<void(TMainForm&)> enter;
  std::function<void(TMainForm&)> leave;
};

// The window manager taking the window out of full screen, or out of its own maximised state,
// ends as the program's own way out does: the title bar back, the corners rounded and the host
// below the title bar. The program's own full screen goes on working afterwards.
TEST(WindowManagerRequests, LeavingFullScreenGivesBackTheNormalWindow) {
  ProgramUnderTest program;
  program.SetOnline(true);
  program.StartLoader();
  TMainForm& form = program.CreateMainForm(ShortPauses());
  form.Form.Show();
  ASSERT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));
  GtkWidget* window = form.Form.Window();

  const std::vector<WayOut> waysOut{
      {"the program's full screen left by the window manager", [](TMainForm& f) { f.LabelMaximizeClick(); },
       [&](TMainForm&) { AskWindowManagerToRemove(window, "_NET_WM_STATE_FULLSCREEN"); }},
      {"maximised and restored by the window manager",
       [&](TMainForm&) { gtk_window_maximize(GTK_WINDOW(window)); },
       [&](TMainForm&) {
         AskWindowManagerToRemove(window, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
       }},
  };
  for (const WayOut& way : waysOut) {
    SCOPED_TRACE(way.name);
    way.enter(form);
    // The host has moved up on the screen, not only been told to.
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] {
      const WindowLook look = LookOf(form);
      return look.state == platform::wsMaximized && look.hostTop == 10 && look.hostHeight == look.height - 20;
    })) << testing::PrintToString(LookOf(form));
    way.leave(form);
    EXPECT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));

    form.LabelMaximizeClick();
    EXPECT_TRUE(WaitForLook(form, FullScreenLook(form))) << testing::PrintToString(LookOf(form));
    form.LabelMaximizeClick();
    EXPECT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));
  }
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
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return answerer.Done(); })) << answerer.Log();
  ASSERT_TRUE(answerer.Finish()) << answerer.Log();
  EXPECT_THAT(answerer.Texts(), testing::Contains("¿Estás seguro de que deseas cerrar la aplicación?"));
  platform::ProcessPendingEvents();
  EXPECT_TRUE(form.Form.IsShowing());
  EXPECT_EQ(form.Form.WindowState(), platform::wsNormal);
}

}  // namespace
