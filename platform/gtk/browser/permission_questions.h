#pragma once

#include "platform/page_permissions.h"
#include "platform/gtk/loop/handler_hold.h"
#include "platform/gtk/loop/one_shot_source.h"
#include "platform/gtk/window/dialog_input_pause.h"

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
// clipboard. Each question is a dialog of the program that names the page's site (the origin of
// the document in the view) and what it asks for, with "Permitir" and "Bloquear" ("Bloquear" the
// default, and the answer of Escape and of the close box); it takes no click and no key for half a
// second once in front. It opens from the event loop, in its turn among the program's handlers,
// one at a time: requests made meanwhile wait for it in their order. The answer goes to the
// request and holds for the site for the rest of the run: a later request the answers cover is
// answered without a question, and so is a page's query of its permission. A page without an
// origin of its own has its answers held for itself, until it goes. When the page goes (another
// document takes its place, or its web process ends) its questions close unanswered. Requests of
// any other kind get the engine's own answer.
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

  void PageCommitted(WebKitWebView* view);
  std::optional<bool> Answer(const Request& request) const;
  bool Take(WebKitPermissionRequest* request);
  bool Query(WebKitPermissionStateQuery* query);
  void AskNextInTurn();
  void AskNext();
  void Answered(int response);
  void DropAll();
  void CloseQuestion();

  WebKitWebView* webView_;  // the view owns this
  SitePermissions& answers_;
  // The document in the view: its site and host, and the answers given to it when it has no
  // origin of its own.
  std::string pageSite_;
  std::string pageHost_;
  SitePermissions thisPage_;
  std::deque<Request> waiting_;
  std::unique_ptr<Request> asking_;
  std::unique_ptr<GtkWidget, DestroyWidget> question_;
  std::unique_ptr<DialogInputPause> inputPause_;  // goes before the question
  OneShotSource next_;
  HandlerDelivery delivery_;
};

}  // namespace platform::gtk
