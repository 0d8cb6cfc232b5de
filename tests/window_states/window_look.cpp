/*
 * Snapshots the main window into a WindowLook and polls until it equals an expected look, which is
 * also how ShowCountingStateChanges hands out a window only once it looks normal.
 */
#include "window_look.h"

#include "desktop_pointer.h"
#include "program_under_test.h"

#include <gtk/gtk.h>

#include <chrono>

#include <gtest/gtest.h>

void PrintTo(const WindowLook& look, std::ostream* out) {
  *out << look.width << " x " << look.height << ", state " << look.state << ", title bar "
       << (look.titleBar ? "shown" : "hidden") << ", corners " << look.corners << ", host top " << look.hostTop
       << " height " << look.hostHeight;
}

WindowLook LookOf(TMainForm& form) {
  WindowLook look{form.Form.Width(),         form.Form.Height(), form.Form.WindowState(), form.PanelCaption.IsShowing(),
                  form.Form.CornerPreference(), form.WVWindowParent1.Top(), form.WVWindowParent1.Height()};
  // The form's Top and Height are what the host was given; while it shows, its measured place
  // replaces them.
  if (form.WVWindowParent1.IsShowing()) {
    const desktop::Rect host = desktop::InWindow(form.WVWindowParent1);
    look.hostTop = host.y;
    look.hostHeight = host.height;
  }
  return look;
}

WindowLook NormalLook() { return {1378, 806, platform::wsNormal, true, platform::cpRound, 32, 764}; }

WindowLook FullScreenLook(TMainForm& form) {
  GtkWidget* window = form.Form.Window();
  GdkRectangle screen;
  gdk_monitor_get_geometry(gdk_display_get_monitor_at_window(gtk_widget_get_display(window), gtk_widget_get_window(window)),
                           &screen);
  // The host leaves 10 pixels free above and below: a monitor 1080 high gives top 10, height 1060.
  return {screen.width, screen.height, platform::wsMaximized, false, platform::cpDoNotRound, 10, screen.height - 20};
}

bool WaitForLook(TMainForm& form, const WindowLook& look) {
  // The window is read afresh at each check, against a `look` fixed beforehand.
  return ProgramUnderTest::RunUntil([&] { return LookOf(form) == look; }, std::chrono::seconds(10));
}

TMainForm* ShowCountingStateChanges(ProgramUnderTest& program, const MainFormSettings& settings, unsigned& stateChanges) {
  program.SetOnline(true);
  program.StartLoader();
  TMainForm& form = program.CreateMainForm(settings);
  // Counts, then passes the change on to the form's own handler, which this assignment would
  // otherwise cut off. `stateChanges` is captured by reference and must outlive the handler.
  form.Form.OnWindowStateChange = [&form, &stateChanges] {
    ++stateChanges;
    form.FormWindowStateChange();
  };
  form.Form.Show();
  if (WaitForLook(form, NormalLook())) return &form;
  ADD_FAILURE() << "the window never showed its normal look: " << testing::PrintToString(LookOf(form));
  return nullptr;
}
