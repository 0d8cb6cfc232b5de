#include "button_window.h"
#include "desktop_pointer.h"
#include "synthesized_input.h"
#include "notification_server.h"
#include "toplevel_windows.h"
#include "window_look.h"
#include "window_under_test.h"

#include <gtk/gtk.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing::Contains;
using testing::StartsWith;

using Modifier = std::optional<platform::VirtualKey>;
constexpr platform::VirtualKey kEscape = platform::VirtualKey::Escape;
constexpr platform::VirtualKey kF4 = platform::VirtualKey::F4;
constexpr platform::VirtualKey kF11 = platform::VirtualKey::F11;
constexpr Modifier kShift = platform::VirtualKey::Shift;
constexpr Modifier kCtrl = platform::VirtualKey::Control;
constexpr Modifier kAlt = platform::VirtualKey::Alt;
constexpr Modifier kNoModifier = WindowUnderTest::kNoModifier;

enum class Then { Normal, FullScreen };

struct Step {
  const char* name;
  std::function<void(WindowUnderTest&)> act;
  Then then;
  // The key typed in the page, which the page must still have received; none for the other steps.
  const char* keySeenByPage = nullptr;
};

std::function<void(WindowUnderTest&)> InPage(Modifier modifier, platform::VirtualKey key) {
  return [=](WindowUnderTest& window) { window.TypeInPage(modifier, key); };
}

std::function<void(WindowUnderTest&)> OnOwnControls(const char* keys) {
  return [=](WindowUnderTest& window) { window.TypeOnOwnControls(keys); };
}

// Each way into and out of full screen, in the order a user might take them; each step starts
// where the one before left the window.
const std::vector<Step>& Steps() {
  static const std::vector<Step> steps{
      {"maximise button in the normal window", [](WindowUnderTest& w) { w.ClickMaximizeButton(); }, Then::FullScreen},
      {"Escape in the page", InPage(kNoModifier, kEscape), Then::Normal, "Escape"},
      {"Maximizar item", [](WindowUnderTest& w) { w.Form().MenuSistemaMaximizeClick(); }, Then::FullScreen},
      {"Escape on the window's own controls", OnOwnControls("Escape"), Then::Normal},
      {"F11 on the window's own controls", OnOwnControls("F11"), Then::FullScreen},
      {"F11 again on the window's own controls", OnOwnControls("F11"), Then::Normal},
      {"F11 in the page", InPage(kNoModifier, kF11), Then::FullScreen, "F11"},
      {"F11 in the page in full screen does nothing", InPage(kNoModifier, kF11), Then::FullScreen, "F11"},
      {"Ctrl+Escape in the page", InPage(kCtrl, kEscape), Then::Normal, "Escape"},
      {"Escape in the page in the normal window does nothing", InPage(kNoModifier, kEscape), Then::Normal, "Escape"},
      {"Shift+F11 in the page", InPage(kShift, kF11), Then::FullScreen, "F11"},
      {"Alt+F11 on the window's own controls", OnOwnControls("alt+F11"), Then::Normal},
      {"Ctrl+F11 on the window's own controls", OnOwnControls("ctrl+F11"), Then::FullScreen},
      {"Shift+Escape on the window's own controls", OnOwnControls("shift+Escape"), Then::Normal},
      {"Alt+F11 in the page", InPage(kAlt, kF11), Then::FullScreen, "F11"},
      {"Alt+Escape in the page", InPage(kAlt, kEscape), Then::Normal, "Escape"},
      {"Escape on the window's own controls in the normal window", OnOwnControls("Escape"), Then::Normal},
      {"Shift+Escape in the page in the normal window does nothing", InPage(kShift, kEscape), Then::Normal, "Escape"},
  };
  return steps;
}

// Entering full screen shows the notice, hides the title bar, covers the screen, squares the
// corners and puts the host 10 pixels from every edge, with one run of the state-change handler;
// every way out gives back the normal window with the host below the title bar, and takes the
// notice away. Modifiers held with F11 or Escape change nothing, and the page still gets its keys.
// The notice stands inside the window, over the page: no desktop notification carries it.
TEST(FullScreen, EveryWayInAndOutGivesTheWholeWindowItsLook) {
  ASSERT_TRUE(NotificationServer::Running());
  NotificationServer::CloseAll();
  const unsigned noticesBefore = NotificationServer::Count("Pantalla completa");

  WindowUnderTest window;
  TMainForm& form = window.Form();
  ASSERT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));
  const WindowLook full = FullScreenLook(form);

  for (const Step& step : Steps()) {
    SCOPED_TRACE(step.name);
    const WindowUnderTest::StepStart start = window.BeginStep();
    step.act(window);
    window.ExpectStepEndsIn(start, step.then == Then::FullScreen ? full : NormalLook());
    EXPECT_EQ(form.PanelFullScreenNotice.IsShowing(), step.then == Then::FullScreen);
    if (step.keySeenByPage != nullptr) {
      EXPECT_THAT(window.Page().Seen(), Contains(StartsWith(std::string("keydown ") + step.keySeenByPage + " trusted")));
    }
  }

  EXPECT_EQ(form.LabelFullScreenNoticeTitle.Caption(), "Pantalla completa");
  EXPECT_EQ(form.LabelFullScreenNoticeText.Caption(),
            "La aplicación se muestra ahora en Pantalla completa.\r\nPara salir de la pantalla completa, pulse Escape.");
  NotificationServer::CloseAll();
  EXPECT_EQ(NotificationServer::Count("Pantalla completa"), noticesBefore);
}

// The notice lies over the top of the page, in the middle, and leaves by itself after its time
// while the window stays in full screen; clicks go through it to the page.
TEST(FullScreen, TheNoticeLiesOverThePageAndLeavesByItself) {
  WindowUnderTest window(4000);
  TMainForm& form = window.Form();
  ASSERT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));
  window.TypeOnOwnControls("F11");
  ASSERT_TRUE(WaitForLook(form, FullScreenLook(form))) << testing::PrintToString(LookOf(form));
  ASSERT_TRUE(form.PanelFullScreenNotice.IsShowing());

  const desktop::Rect notice = desktop::OnScreen(form.PanelFullScreenNotice);
  const desktop::Rect host = desktop::OnScreen(form.WVWindowParent1);
  const desktop::Rect screen = desktop::OnScreen(form.Form);
  EXPECT_NEAR(notice.CenterX(), screen.CenterX(), 1);
  EXPECT_GT(notice.y, host.y);
  EXPECT_LT(notice.y + notice.height, screen.y + screen.height / 4);
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return desktop::ScreenPixel(notice.CenterX(), notice.y + 4) != 0x000000; }))
      << "the notice is not drawn over the page";

  desktop::MoveMouse(notice.CenterX(), notice.CenterY());
  desktop::Click(3);
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return std::ranges::count(window.Page().Seen(), "contextmenu") > 0; }))
      << "the click did not reach the page under the notice";

  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return !form.PanelFullScreenNotice.IsShowing(); })) << "the notice stayed";
  EXPECT_EQ(LookOf(form), FullScreenLook(form));
}

// A white window under the main window's top left corner, where rounded corners let it show.
class WhiteUnderCorner {
 public:
  explicit WhiteUnderCorner(TMainForm& form) : window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
    const desktop::Rect main = desktop::OnScreen(form.Form);
    gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window_), 40, 40);
    gtk_window_move(GTK_WINDOW(window_), main.x - 20, main.y - 20);
    GtkCssProvider* white = gtk_css_provider_new();
    gtk_css_provider_load_from_data(white, "* { background-color: #ffffff; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(white),
                                   GTK_STYLE_PROVIDER_PRIORITY_USER);
    g_object_unref(white);
    gtk_widget_show(window_);
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return desktop::ScreenPixel(main.x - 10, main.y - 10) == 0xFFFFFF; }));
    gtk_window_present(GTK_WINDOW(form.Form.Window()));
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return desktop::ScreenPixel(main.x + 10, main.y + 10) == 0x000000; }))
        << "the main window did not come above";
  }
  ~WhiteUnderCorner() { gtk_widget_destroy(window_); }

  // The main window's corner pixel shows the white window.
  static bool ShowsThrough(TMainForm& form) {
    const desktop::Rect main = desktop::OnScreen(form.Form);
    return desktop::ScreenPixel(main.x, main.y) == 0xFFFFFF;
  }

 private:
  GtkWidget* window_;
};

// The full-screen request is carried out before the handler that made it goes on: the state, the
// size and the host's place are in place when the call returns. The normal window's corners are
// cut round, at its size before and after full screen.
TEST(FullScreen, IsInPlaceWhenTheRequestReturns) {
  WindowUnderTest window;
  TMainForm& form = window.Form();
  const WindowLook full = FullScreenLook(form);
  ASSERT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));
  WhiteUnderCorner white(form);
  EXPECT_TRUE(WhiteUnderCorner::ShowsThrough(form)) << "rounded corners";

  form.LabelMaximizeClick();
  EXPECT_EQ(window.StateChanges(), 1u);
  EXPECT_EQ(form.Form.WindowState(), platform::wsMaximized);
  EXPECT_EQ(form.Form.Height(), full.height);
  EXPECT_EQ(form.WVWindowParent1.Top(), 10);
  EXPECT_EQ(form.WVWindowParent1.Height(), full.height - 20);
  EXPECT_EQ(form.Form.CornerPreference(), platform::cpDoNotRound);

  form.LabelMaximizeClick();
  EXPECT_EQ(window.StateChanges(), 1u);
  EXPECT_EQ(form.Form.WindowState(), platform::wsNormal);
  EXPECT_EQ(form.Form.Height(), 806);
  EXPECT_EQ(form.WVWindowParent1.Top(), 32);
  EXPECT_EQ(form.WVWindowParent1.Height(), 806 - 42);
  EXPECT_EQ(form.Form.CornerPreference(), platform::cpRound);
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return WhiteUnderCorner::ShowsThrough(form); }))
      << "rounded corners at the normal size again";
}

std::string WithoutMnemonic(const char* label) {
  std::string text = label != nullptr ? label : "";
  std::erase(text, '_');
  return text;
}

// The button with the given label inside `widget`, or null.
GtkWidget* ButtonIn(GtkWidget* widget, const std::string& label) {
  if (GTK_IS_BUTTON(widget) && WithoutMnemonic(gtk_button_get_label(GTK_BUTTON(widget))) == label) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* item = children; item != nullptr && found == nullptr; item = item->next)
    found = ButtonIn(GTK_WIDGET(item->data), label);
  g_list_free(children);
  return found;
}

// A dialog of this process on the screen, and its button with the given label; null if none.
GtkWidget* DialogButton(const std::string& label) {
  for (GtkWindow* window : ToplevelWindows())
    if (GTK_IS_DIALOG(window) && gtk_widget_get_mapped(GTK_WIDGET(window)))
      if (GtkWidget* button = ButtonIn(GTK_WIDGET(window), label)) return button;
  return nullptr;
}

// The exit timer falling due while the window system carries out a full-screen request (Alt+F4 in
// the page, then at once the maximise button): its tick waits until the request has returned, and
// the exit question it then opens answers to the real pointer.
TEST(FullScreen, ATickDueDuringTheRequestRunsAfterItAndItsDialogAnswersClicks) {
  if (synthesized_input::OnWayland()) GTEST_SKIP() << "the real pointer is X11's";
  WindowUnderTest window;
  TMainForm& form = window.Form();
  ASSERT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));

  std::vector<std::string> seen;
  bool requestReturned = false;
  form.TimerExitApp.OnTimer = [&] {
    seen.push_back(requestReturned ? "tick after the request" : "tick inside the request");
    form.TimerExitAppTimer();
    seen.push_back("question answered");
  };
  // Clicks "No" while the question shows (again now and then: a click may come before the dialog
  // takes input); gives up, closing the dialog itself, when clicks do not reach it.
  struct Clicker {
    gint64 deadline = g_get_monotonic_time() + 15 * G_USEC_PER_SEC;
    unsigned polls = 0;
    bool gaveUp = false;
  } clicker;
  const guint clicking = g_timeout_add(50, +[](gpointer data) -> gboolean {
    auto& clicker = *static_cast<Clicker*>(data);
    GtkWidget* no = DialogButton("No");
    if (no == nullptr) return G_SOURCE_CONTINUE;
    if (g_get_monotonic_time() > clicker.deadline) {
      clicker.gaveUp = true;
      gtk_dialog_response(GTK_DIALOG(gtk_widget_get_toplevel(no)), GTK_RESPONSE_DELETE_EVENT);
      return G_SOURCE_REMOVE;
    }
    if (clicker.polls++ % 20 == 0 && gtk_widget_is_drawable(no)) {
      const desktop::Rect button = desktop::OnScreen(platform::Control(no));
      desktop::MoveMouse(button.CenterX(), button.CenterY());
      desktop::Click();
    }
    return G_SOURCE_CONTINUE;
  }, &clicker);

  form.TimerExitApp.SetInterval(1);
  form.TimerExitApp.SetEnabled(true);
  form.LabelMaximizeClick();
  requestReturned = true;
  seen.push_back("request returned");
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return seen.size() == 3; })) << testing::PrintToString(seen);
  g_source_remove(clicking);

  EXPECT_THAT(seen, testing::ElementsAre("request returned", "tick after the request", "question answered"));
  EXPECT_FALSE(clicker.gaveUp) << "the question did not answer to the pointer";
  EXPECT_FALSE(form.TimerExitApp.Enabled());
  EXPECT_EQ(form.Form.WindowState(), platform::wsMaximized);
}

// The user's click that arrives while the window system carries out a full-screen request waits
// until the request has returned, and then reaches its button once.
TEST(FullScreen, TheUsersInputDuringTheRequestIsHandledAfterIt) {
  if (synthesized_input::OnWayland()) GTEST_SKIP() << "a window is placed on the screen by X11's window manager only";
  WindowUnderTest window;
  TMainForm& form = window.Form();
  ASSERT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));
  ButtonWindow other;
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return other.Ready(); }));

  std::vector<std::string> seen;
  g_signal_connect_swapped(other.Button(), "clicked", G_CALLBACK(+[](std::vector<std::string>* seen) {
                             seen->push_back("click");
                           }),
                           &seen);
  other.QueueClick();
  form.LabelMaximizeClick();
  seen.push_back("request returned");
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return seen.size() == 2; })) << testing::PrintToString(seen);
  EXPECT_THAT(seen, testing::ElementsAre("request returned", "click"));
  EXPECT_EQ(form.Form.WindowState(), platform::wsMaximized);
}

// Returns once the window has drawn itself on the screen again, its layout done.
bool DrawnAfresh(GtkWidget* window) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
  bool drawn = false;
  const gulong handler = g_signal_connect_swapped(clock, "after-paint",
                                                  G_CALLBACK(+[](bool* drawn) { *drawn = true; }), &drawn);
  gtk_widget_queue_draw(window);
  const bool done = ProgramUnderTest::RunUntil([&] { return drawn; });
  g_signal_handler_disconnect(clock, handler);
  return done;
}

// How opaque the window draws itself at a point (0 transparent .. 255 opaque).
int DrawnOpacity(TMainForm& form, int x, int y) {
  GtkWidget* window = form.Form.Window();
  EXPECT_TRUE(DrawnAfresh(window));
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gtk_widget_get_allocated_width(window),
                                                        gtk_widget_get_allocated_height(window));
  cairo_t* cr = cairo_create(picture);
  gtk_widget_draw(window, cr);
  cairo_destroy(cr);
  cairo_surface_flush(picture);
  const auto* pixel = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(picture) +
                                                             y * cairo_image_surface_get_stride(picture)) + x;
  const int opacity = static_cast<int>(*pixel >> 24);
  cairo_surface_destroy(picture);
  return opacity;
}

// Wayland has no shaped windows: the normal window leaves its corners transparent for the
// compositor to show what lies behind; full screen fills them.
TEST(TransparentCorners, RoundInTheNormalWindowAndFilledInFullScreen) {
  WindowUnderTest window;
  TMainForm& form = window.Form();
  if (!synthesized_input::OnWayland()) GTEST_SKIP() << "the window is shaped where the window system shapes windows";
  ASSERT_TRUE(WaitForLook(form, NormalLook())) << testing::PrintToString(LookOf(form));
  const auto corners = [&] {
    const int right = form.Form.Width() - 1;
    const int bottom = form.Form.Height() - 1;
    return std::vector<int>{DrawnOpacity(form, 0, 0), DrawnOpacity(form, right, 0), DrawnOpacity(form, 0, bottom),
                            DrawnOpacity(form, right, bottom)};
  };
  EXPECT_THAT(corners(), testing::Each(0));
  EXPECT_EQ(DrawnOpacity(form, 8, 8), 255) << "inside the rounding";
  EXPECT_EQ(DrawnOpacity(form, 8, 0), 255) << "the top edge past the rounding";

  form.LabelMaximizeClick();
  EXPECT_THAT(corners(), testing::Each(255));
  form.LabelMaximizeClick();
  EXPECT_THAT(corners(), testing::Each(0));
}

// Alt+F4 in the page arms the exit timer; F4 alone or with another modifier does nothing. The
// page gets the keys either way.
TEST(ExitKeysInThePage, OnlyAltF4ArmsTheExitTimer) {
  WindowUnderTest window;
  TMainForm& form = window.Form();
  for (const Modifier modifier : {kNoModifier, kShift, kCtrl}) {
    window.TypeInPage(modifier, kF4);
    EXPECT_THAT(window.Page().Seen(), Contains(StartsWith("keydown F4 trusted")));
    EXPECT_FALSE(form.TimerExitApp.Enabled()) << "modifier " << (modifier ? static_cast<int>(*modifier) : 0);
  }
  window.TypeInPage(kAlt, kF4);
  EXPECT_THAT(window.Page().Seen(), Contains("keydown F4 trusted"));
  EXPECT_TRUE(form.TimerExitApp.Enabled());
  EXPECT_EQ(form.Form.WindowState(), platform::wsNormal);
}

}  // namespace
