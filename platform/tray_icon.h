#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The icon shown beside the balloon's text.
enum class TBalloonFlags { bfNone, bfInfo, bfWarning, bfError };

// How the last balloon reached the user.
enum class BalloonDelivery {
  NotShown,
  DesktopNotification,  // the desktop's notification server took it
  NoticeWindow,         // no notification server answered: a notice window of our own showed it
};

// The program's icon in the desktop's notification area, where the desktop has one (an XEmbed
// tray, or else a StatusNotifierWatcher that shows the icon as a StatusNotifierItem), and the
// balloon notices shown from it. Clicking the icon does nothing. The icon goes away with this
// object; a balloon already handed to the notification server stays for its time-out, while a
// notice window of our own goes with the object.
class TrayIcon {
 public:
  TrayIcon();
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // The tooltip.
  std::string Hint() const;
  void SetHint(std::string_view hint);

  // A picture compiled into the executable, by its resource path.
  const std::string& Icon() const { return icon_; }
  void SetIcon(std::string_view resourcePath);

  bool Visible() const;
  void SetVisible(bool visible);

  // Whether the desktop shows the icon now: an XEmbed tray holds it, or the desktop's
  // StatusNotifierWatcher took it.
  bool Embedded() const;

  // The next balloon. CR LF in the texts shows as a line break.
  std::string BalloonTitle;
  std::string BalloonHint;
  TBalloonFlags BalloonFlags = TBalloonFlags::bfNone;
  unsigned BalloonTimeout = 3000;  // milliseconds

  // Shows the balloon and returns at once; it closes by itself after BalloonTimeout. A new
  // balloon replaces the one still showing. A notice window of our own is on the screen when
  // this returns: the event loop runs until it is drawn (at most a second).
  void ShowBalloonHint();

 private:
  friend struct TestObservers;
  struct Impl;
  std::string icon_;
  BalloonDelivery lastDelivery_ = BalloonDelivery::NotShown;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
