#pragma once

#include "platform/gtk/desktop/notification_server.h"
#include "platform/gtk/loop/handler_hold.h"

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>

namespace platform::gtk {

// The web notifications of a web view's pages (new Notification(title, {body}), once the user
// has allowed them), shown as notifications of the desktop's notification server: from the
// program, with its icon, the notification's title and body. A click on one brings the view's
// window to the front and reaches the page (its onclick), in its turn among the program's
// handlers; the page closing it withdraws it, and the desktop closing it closes it for the page.
// Without a notification server the engine keeps its own way.
//
// A page never holds the program nor floods the desktop: nothing here waits for the server, the
// title and the body are cut to what servers show, and at most kMostShown of the view's
// notifications are on the desktop or on their way there. One more takes the place of the oldest
// shown (closed for its page); while all of them are still on their way it waits, with at most
// kMostWaiting others, the oldest waiting one closed for its page when another comes.
class WebNotifications {
 public:
  static constexpr std::size_t kMostShown = 5;
  static constexpr std::size_t kMostWaiting = 5;

  // `iconFile`: the program's icon as a picture file; the windows' icon when there is none.
  WebNotifications(WebKitWebView* webView, std::string iconFile);
  ~WebNotifications();
  WebNotifications(const WebNotifications&) = delete;
  WebNotifications& operator=(const WebNotifications&) = delete;

 private:
  struct Shown;
  using ShownPtr = std::unique_ptr<Shown>;

  bool Show(WebKitNotification* notification);
  void Admit(ShownPtr shown);
  void Send(ShownPtr shown, std::uint32_t replaces);
  void Answered(Shown& shown, std::uint32_t id);
  void AdmitWaiting();
  void ClosedForThePage(const Shown& shown);
  void Clicked(Shown& shown);
  void WithdrawnByThePage(Shown& shown);
  void ClosedOnTheDesktop(std::uint32_t id);
  Shown* OnTheDesktop(std::uint32_t id);
  ShownPtr TakeOut(const Shown& shown);

  WebKitWebView* webView_;  // the view owns this
  std::string iconFile_;
  std::list<ShownPtr> shown_;  // oldest first, on the desktop or on their way there
  std::deque<ShownPtr> waiting_;
  HandlerDelivery delivery_;
  // Last: its answers never come once it is gone, before the notifications they name.
  NotificationServerConnection server_;
};

}  // namespace platform::gtk
