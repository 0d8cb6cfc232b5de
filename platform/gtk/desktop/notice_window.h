#pragma once

#include "platform/gtk/glib_handles.h"
#include "platform/gtk/loop/one_shot_source.h"

#include <gtk/gtk.h>

#include <string>

namespace platform::gtk {

// A balloon shown in a small window of the program's own, for desktops where no notification
// server answers: icon, title and text in the lower right corner of the screen, above other
// windows. It takes no focus and closes itself after its time-out, or when its owner goes away.
// It is on the screen, drawn, when the constructor returns: the event loop runs until then (at
// most a second), with the program's handlers held.
class NoticeWindow {
 public:
  // iconName may be null: no icon.
  NoticeWindow(const std::string& title, const std::string& text, const char* iconName, unsigned timeoutMilliseconds);
  ~NoticeWindow();
  NoticeWindow(const NoticeWindow&) = delete;
  NoticeWindow& operator=(const NoticeWindow&) = delete;

 private:
  void ShowDrawn();
  void Close();

  GObjectPtr<GtkWidget> window_;  // our own reference: the window stays readable after it closed
  OneShotSource closeTimer_;
  bool closed_ = false;
};

}  // namespace platform::gtk
