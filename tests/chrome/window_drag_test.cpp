#include "desktop_pointer.h"
#include "shown_window.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using desktop::Rect;
using namespace std::chrono_literals;

// Everything the mouse has done so far has reached the program and been handled: the X server
// has dealt with the test extension's requests before it answers this round trip, so their
// events for this program are queued by then.
void SeenByTheProgram() {
  gdk_display_sync(gdk_display_get_default());
  platform::ProcessPendingEvents();
}

// What the X server tells this program of the pointer: how often another program's grab took it
// from this program's windows (the window manager takes it so when it begins to move or resize
// the window), and how often it moved or entered there.
class PointerTakenWatch {
 public:
  PointerTakenWatch() { gdk_window_add_filter(nullptr, Look, this); }
  ~PointerTakenWatch() { gdk_window_remove_filter(nullptr, Look, this); }
  PointerTakenWatch(const PointerTakenWatch&) = delete;
  PointerTakenWatch& operator=(const PointerTakenWatch&) = delete;

  unsigned Taken() const { return taken_; }
  // The pointer's moves and entries that reached this program.
  unsigned PointerHeard() const { return heard_; }

 private:
  static GdkFilterReturn Look(GdkXEvent* native, GdkEvent*, gpointer data) {
    auto* self = static_cast<PointerTakenWatch*>(data);
    const XEvent* event = static_cast<const XEvent*>(native);
    int type = 0;
    int mode = -1;
    if (event->type == MotionNotify ||
        (event->type == GenericEvent && event->xcookie.data != nullptr && event->xcookie.evtype == XI_Motion))
      ++self->heard_;
    if (event->type == EnterNotify || event->type == LeaveNotify) {
      type = event->type;
      mode = event->xcrossing.mode;
    } else if (event->type == GenericEvent && event->xcookie.data != nullptr &&
               (event->xcookie.evtype == XI_Enter || event->xcookie.evtype == XI_Leave)) {
      type = event->xcookie.evtype == XI_Enter ? EnterNotify : LeaveNotify;
      mode = static_cast<const XIEnterEvent*>(event->xcookie.data)->mode;
    }
    if (type == LeaveNotify && mode == NotifyGrab) ++self->taken_;
    if (type == EnterNotify) ++self->heard_;
    return GDK_FILTER_CONTINUE;
  }

  unsigned taken_ = 0;
  unsigned heard_ = 0;
};

enum class Expect { WindowManagerDrags, ProgramKeepsThePointer };

// A left-button drag of the real mouse from one screen point by an offset, in small steps. The
// press waits until the program hears the pointer at the start (a window manager still busy with
// an earlier drag keeps it); where the window manager is to take over, the moves wait until it
// has taken the pointer.
void Drag(int fromX, int fromY, int byX, int byY, Expect expect = Expect::WindowManagerDrags) {
  PointerTakenWatch watch;
  desktop::MoveMouse(fromX, fromY);
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return watch.PointerHeard() > 0; }, std::chrono::seconds(10)))
      << "the pointer did not reach the program";
  desktop::PressButton();
  if (expect == Expect::WindowManagerDrags) {
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return watch.Taken() > 0; }, std::chrono::seconds(10)))
        << "the window manager did not take the pointer";
  }
  constexpr int kSteps = 4;
  for (int step = 1; step <= kSteps; ++step)
    desktop::MoveMouse(fromX + byX * step / kSteps, fromY + byY * step / kSteps);
  desktop::ReleaseButton();
  SeenByTheProgram();
  if (expect == Expect::ProgramKeepsThePointer) {
    EXPECT_EQ(watch.Taken(), 0u) << "the window manager took the pointer";
  }
}

// The window's contents are laid out for its size on the screen: the strips end at its edges.
bool LaidOut(TMainForm& form, const Rect& window) {
  const Rect right = desktop::OnScreen(form.PnlRight);
  const Rect bottom = desktop::OnScreen(form.PnlBottom);
  return right.Right() == window.Right() && bottom.y + bottom.height == window.y + window.height;
}

bool WindowBecomes(TMainForm& form, const std::function<bool(const Rect&)>& wanted) {
  return ProgramUnderTest::RunUntil(
      [&] {
        const Rect now = desktop::OnScreen(form.Form);
        return wanted(now) && LaidOut(form, now);
      },
      std::chrono::seconds(5));
}

TEST(WindowDrag, TheTitleMovesTheWindow) {
  ShownWindow window;
  TMainForm& form = window.Form();
  const Rect before = desktop::OnScreen(form.Form);
  Drag(before.x + 400, before.y + 16, -120, 70);
  EXPECT_TRUE(WindowBecomes(form, [&](const Rect& now) { return now.x == before.x - 120 && now.y == before.y + 70; }))
      << desktop::OnScreen(form.Form).x << ", " << desktop::OnScreen(form.Form).y;
  EXPECT_EQ(form.Form.Width(), 1378);
}

TEST(WindowDrag, TheStripsResizeTheirEdgeAndStopAtTheDesignSize) {
  ShownWindow window;
  TMainForm& form = window.Form();
  Rect strip = desktop::OnScreen(form.PnlRight);
  Drag(strip.CenterX(), strip.CenterY(), 150, 0);
  EXPECT_TRUE(WindowBecomes(form, [](const Rect& now) { return now.width == 1528 && now.height == 806; }))
      << form.Form.Width() << " x " << form.Form.Height();

  strip = desktop::OnScreen(form.PnlRight);
  Drag(strip.CenterX(), strip.CenterY(), -400, 0);
  EXPECT_TRUE(WindowBecomes(form, [](const Rect& now) { return now.width == 1378; })) << form.Form.Width();

  strip = desktop::OnScreen(form.PnlBottom);
  Drag(strip.CenterX(), strip.CenterY(), 0, 90);
  EXPECT_TRUE(WindowBecomes(form, [](const Rect& now) { return now.width == 1378 && now.height == 896; }))
      << form.Form.Width() << " x " << form.Form.Height();

  strip = desktop::OnScreen(form.PnlBottom);
  Drag(strip.CenterX(), strip.CenterY(), 0, -300);
  EXPECT_TRUE(WindowBecomes(form, [](const Rect& now) { return now.height == 806; })) << form.Form.Height();
  EXPECT_EQ(form.PnlBottom.Cursor(), platform::crSizeNS);
  EXPECT_EQ(form.PnlRight.Cursor(), platform::crSizeWE);
}

// The window maximized by the window system's own means: the strips show the arrow and ignore
// presses; back to normal they resize again.
TEST(WindowDrag, TheStripsAreInertWhileTheWindowIsMaximized) {
  ShownWindow window;
  TMainForm& form = window.Form();
  const Rect normal = desktop::OnScreen(form.Form);
  gtk_window_maximize(GTK_WINDOW(form.Form.Window()));
  GdkRectangle workArea;
  gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &workArea);
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] {
    const Rect now = desktop::OnScreen(form.Form);
    return form.Form.WindowState() == platform::wsMaximized && now.width == workArea.width &&
           now.height == workArea.height && LaidOut(form, now);
  })) << desktop::OnScreen(form.Form).width << " x " << desktop::OnScreen(form.Form).height;
  const Rect maximized = desktop::OnScreen(form.Form);

  for (const platform::Control* strip : {&form.PnlRight, &form.PnlBottom}) {
    const Rect at = desktop::OnScreen(*strip);
    Drag(at.CenterX() - 2, at.CenterY() - 2, -200, -200, Expect::ProgramKeepsThePointer);
    EXPECT_EQ(strip->Cursor(), platform::crDefault);
  }
  const Rect after = desktop::OnScreen(form.Form);
  EXPECT_EQ(after.width, maximized.width);
  EXPECT_EQ(after.height, maximized.height);
  EXPECT_EQ(form.Form.WindowState(), platform::wsMaximized);

  gtk_window_unmaximize(GTK_WINDOW(form.Form.Window()));
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] {
    const Rect now = desktop::OnScreen(form.Form);
    return form.Form.WindowState() == platform::wsNormal && now.width == normal.width &&
           now.height == normal.height && LaidOut(form, now);
  })) << desktop::OnScreen(form.Form).width << " x " << desktop::OnScreen(form.Form).height << ", right strip to "
      << desktop::OnScreen(form.PnlRight).Right() << ", window to " << desktop::OnScreen(form.Form).Right();
  const Rect strip = desktop::OnScreen(form.PnlRight);
  desktop::MoveMouse(strip.CenterX(), strip.CenterY());
  SeenByTheProgram();
  desktop::MoveMouse(strip.CenterX(), strip.CenterY() + 5);
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return form.PnlRight.Cursor() == platform::crSizeWE; }));
}

}  // namespace
