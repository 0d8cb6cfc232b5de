#pragma once

#include "platform/page_permissions.h"
#include "platform/gtk/loop/handler_hold.h"
#include "platform/gtk/loop/one_shot_source.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::gtk {

// The questions that the permission requests of a web view's pages put to the user: showing
// notifications, knowing the location, using the camera or the microphone, reading the
// clipboard. Each question is a dialog of the program that names the page's site and what it
// asks for, with "Permitir" and "Bloquear" ("Bloquear" the default, and the answer of Escape and
// of the close box). It opens from the event loop, in its turn among the program's handlers,
// one at a time: requests made meanwhile wait for it in their order. The answer goes to the
// request and holds for the site for the rest of the run: a later request the answers cover is
// answered without a question, and so is a page's query of its permission. When the page goes
// (another document takes its place, or its web process ends) its questions close unanswered.
// Requests of any other kind get the engine's own answer.
class PermissionQuestions {
 public:
  PermissionQuestions(WebKitWebView* webView, SitePermissions& answers);
  ~PermissionQuestions();
  PermissionQuestions(const PermissionQuestions&) = delete;
  PermissionQuestions& operator=(const PermissionQuestions&) = delete;

 private:
  struct Request;
  struct DestroyWidget {
    void operator()(GtkWidget* widget) const { gtk_widget_destroy(widget); }
  };

  bool Take(WebKitPermissionRequest* request);
  bool Query(WebKitPermissionStateQuery* query);
  void AskNextInTurn();
  void AskNext();
  void Answered(int response);
  void DropAll();

  WebKitWebView* webView_;  // the view owns this
  SitePermissions& answers_;
  std::deque<Request> waiting_;
  std::unique_ptr<Request> asking_;
  std::unique_ptr<GtkWidget, DestroyWidget> question_;
  OneShotSource next_;
  HandlerDelivery delivery_;
};

}  // namespace platform::gtk
