#include "desktop_pointer.h"
#include "shown_window.h"

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using desktop::Rect;
using namespace std::chrono_literals;

// Lets the window manager and the program see what the mouse did.
void Settle() { platform::ProcessEventsUntil([] { return false; }, 150ms); }

// A left-button drag of the real mouse from one screen point by an offset, in small steps.
void Drag(int fromX, int fromY, int byX, int byY) {
  desktop::MoveMouse(fromX, fromY);
  Settle();
  desktop::PressButton();
  Settle();
  constexpr int kSteps = 4;
  for (int step = 1; step <= kSteps; ++step) {
    desktop::MoveMouse(fromX + byX * step / kSteps, fromY + byY * step / kSteps);
    Settle();
  }
  desktop::ReleaseButton();
  Settle();
}

bool WindowBecomes(TMainForm& form, const std::function<bool(const Rect&)>& wanted) {
  return ProgramUnderTest::RunUntil([&] { return wanted(desktop::OnScreen(form.Form)); }, std::chrono::seconds(5));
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
  gtk_window_maximize(GTK_WINDOW(form.Form.Window()));
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.Form.WindowState() == platform::wsMaximized; }));
  Settle();
  const Rect maximized = desktop::OnScreen(form.Form);

  for (const platform::Control* strip : {&form.PnlRight, &form.PnlBottom}) {
    const Rect at = desktop::OnScreen(*strip);
    Drag(at.CenterX() - 2, at.CenterY() - 2, -200, -200);
    EXPECT_EQ(strip->Cursor(), platform::crDefault);
  }
  const Rect after = desktop::OnScreen(form.Form);
  EXPECT_EQ(after.width, maximized.width);
  EXPECT_EQ(after.height, maximized.height);
  EXPECT_EQ(form.Form.WindowState(), platform::wsMaximized);

  gtk_window_unmaximize(GTK_WINDOW(form.Form.Window()));
  ASSERT_TRUE(ProgramUnderTest::RunUntil(
      [&] { return form.Form.WindowState() == platform::wsNormal && desktop::OnScreen(form.Form).width == 1378; }));
  Settle();
  const Rect strip = desktop::OnScreen(form.PnlRight);
  desktop::MoveMouse(strip.CenterX(), strip.CenterY());
  Settle();
  desktop::MoveMouse(strip.CenterX(), strip.CenterY() + 5);
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return form.PnlRight.Cursor() == platform::crSizeWE; }));
}

}  // namespace
