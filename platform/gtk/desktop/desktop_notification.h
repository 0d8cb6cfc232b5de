#pragma once

#include "platform/gtk/glib_handles.h"
#include "platform/gtk/loop/one_shot_source.h"

#include <libnotify/notify.h>

#include <string>

namespace platform::gtk {

// A balloon as a notification of the desktop's notification server
// (org.freedesktop.Notifications). Each Show replaces the notification shown before; the
// notification closes after its time-out and outlives this object until then.
class DesktopNotification {
 public:
  DesktopNotification() = default;
  DesktopNotification(const DesktopNotification&) = delete;
  DesktopNotification& operator=(const DesktopNotification&) = delete;

  // iconName may be null: no icon. False when no notification server answered.
  bool Show(const std::string& title, const std::string& text, const char* iconName, unsigned timeoutMilliseconds);

 private:
  void Close();

  GObjectPtr<NotifyNotification> notification_;
  OneShotSource closeTimer_;
};

}  // namespace platform::gtk
