#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A notification as the session's notification server (dunst) holds it in its history.
struct ReceivedNotification {
  std::string appName;
  std::string summary;
  std::string body;
  std::string iconPath;  // the icon file the server found for the notification; empty: none
  std::int64_t timeoutMicroseconds = 0;
};

// The desktop session's notification server, asked through its own control interface on the
// session bus.
class NotificationServer {
 public:
  static bool Running();
  // Closes every notification on the screen: closed ones go to the history.
  static void CloseAll();
  // How many notifications the server shows now.
  static unsigned Displayed();
  // Does what a click on the notification shown at `position` (0: the top one) does: invokes its
  // default action.
  static void Click(unsigned position = 0);
  // Newest first.
  static std::vector<ReceivedNotification> History();
  // The newest notification in the history with this summary.
  static std::optional<ReceivedNotification> Newest(const std::string& summary);
  // How many notifications in the history have this summary.
  static unsigned Count(const std::string& summary);
};
