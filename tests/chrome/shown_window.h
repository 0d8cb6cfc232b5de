#pragma once

#include "desktop_pointer.h"
#include "platform/event_loop.h"
#include "program_under_test.h"
#include "synthesized_input.h"

#include <gtk/gtk.h>

#include <gtest/gtest.h>

// The main window on the screen. Offline it shows the offline notice; online the page. The mouse
// starts in the screen's corner, away from the window, whatever an earlier test left it over.
class ShownWindow {
 public:
  explicit ShownWindow(bool online = false) {
    desktop::MoveMouse(0, 0);
    program_.SetOnline(online);
    program_.StartLoader();
    form_ = &program_.CreateMainForm();
    form_->Form.Show();
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return form_->Form.IsShowing(); }));
    // In its place: the middle of the screen, where the program puts it. The window manager may
    // place it elsewhere first, and a click aimed before would land beside it. (On Wayland a
    // window does not learn where it is on the screen.)
    if (!synthesized_input::OnWayland()) {
      GdkRectangle screen;
      gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
      EXPECT_TRUE(ProgramUnderTest::RunUntil([&] {
        const desktop::Rect at = desktop::OnScreen(form_->Form);
        return at.x == screen.x + (screen.width - at.width) / 2 && at.y == screen.y + (screen.height - at.height) / 2;
      })) << "the window is not in the middle of the screen";
    }
    // Settled: the retry timer has created the browsers (in hidden hosts when offline), so that
    // their creation does not land in the middle of a test's clicks and menus.
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return form_->WVBrowser1.Initialized(); }));
    platform::ProcessPendingEvents();
  }
  TMainForm& Form() { return *form_; }
  ProgramUnderTest& Program() { return program_; }

 private:
  ProgramUnderTest program_;
  TMainForm* form_ = nullptr;
};
