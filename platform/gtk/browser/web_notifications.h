#pragma once

#include "platform/gtk/loop/handler_hold.h"

#include <webkit2/webkit2.h>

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
class WebNotifications {
 public:
  // `iconFile`: the program's icon as a picture file; the windows' icon when there is none.
  WebNotifications(WebKitWebView* webView, std::string iconFile);
  ~WebNotifications();
  WebNotifications(const WebNotifications&) = delete;
  WebNotifications& operator=(const WebNotifications&) = delete;

 private:
  struct Shown;

  bool Show(WebKitNotification* notification);
  void Clicked(Shown& shown);
  void WithdrawnByThePage(Shown& shown);
  void ClosedOnTheDesktop(Shown& shown);
  std::unique_ptr<Shown> TakeOut(Shown& shown);

  WebKitWebView* webView_;  // the view owns this
  std::string iconFile_;
  std::list<std::unique_ptr<Shown>> shown_;
  HandlerDelivery delivery_;
};

}  // namespace platform::gtk
