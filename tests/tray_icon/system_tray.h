#pragma once

#include <sys/types.h>

// A real notification area (trayer, a freedesktop system tray) on the test's X display, for as
// long as this object lives: it manages the display's notification area once constructed.
class SystemTray {
 public:
  SystemTray();
  ~SystemTray();
  SystemTray(const SystemTray&) = delete;
  SystemTray& operator=(const SystemTray&) = delete;

 private:
  pid_t pid_ = 0;
};
