#pragma once

#include "platform/page_dialog_texts.h"
#include "platform/gtk/loop/handler_hold.h"
#include "platform/gtk/loop/one_shot_source.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace platform::gtk {

// The page's own dialogs (alert, confirm, prompt, and the question before leaving a page that asks
// for one) as dialogs of the program: captioned with the page's site ("localhost dice"), the page's
// text cut to a readable length (screen readers read it whole, up to a bound, as the dialog's
// description), the program's buttons: "Aceptar" (the default, the answer of Enter) and, but for
// an alert, "Cancelar" (the answer of Escape and of the close box); a prompt has an entry with the
// page's default text selected. They open from the event loop, in their turn among the program's
// handlers, one at a time, without a loop of their own: the window's title bar and buttons, and
// the program's questions, keep working while one is open; the page waits for its answer. A page
// that opens dialog after dialog is offered, from the third in a row, to have its further dialogs
// answered at once (alert: nothing, confirm: false, prompt: null, leaving: yes) until it goes.
// When the page goes (another document takes its place, or its web process ends) its dialogs
// close unanswered. While `shows` says no, every dialog is answered at once in that way.
class PageDialogs {
 public:
  PageDialogs(WebKitWebView* webView, std::function<bool()> shows);
  ~PageDialogs();
  PageDialogs(const PageDialogs&) = delete;
  PageDialogs& operator=(const PageDialogs&) = delete;

  // The program takes the page away (it loads another): its dialogs close unanswered now, since a
  // page waiting for an answer takes no load until it has one.
  void PageGoes();

 private:
  struct DialogUnref {
    void operator()(WebKitScriptDialog* dialog) const;
  };
  using DialogPtr = std::unique_ptr<WebKitScriptDialog, DialogUnref>;
  struct DestroyWidget {
    void operator()(GtkWidget* widget) const { gtk_widget_destroy(widget); }
  };

  bool Take(WebKitScriptDialog* dialog);
  void PageCommitted(WebKitWebView* view);
  void ShowNextInTurn();
  void ShowNext();
  void Answered(int response);
  void DropAll();

  WebKitWebView* webView_;  // the view owns this
  std::function<bool()> shows_;
  std::string pageHost_;
  DialogRow row_;
  bool stopped_ = false;  // the user stopped the page's dialogs
  std::deque<DialogPtr> waiting_;
  DialogPtr showing_;
  std::unique_ptr<GtkWidget, DestroyWidget> window_;
  GtkWidget* entry_ = nullptr;  // the prompt's, in window_
  GtkWidget* stop_ = nullptr;   // the tick that stops the page's dialogs, in window_
  OneShotSource next_;
  HandlerDelivery delivery_;
};

}  // namespace platform::gtk
