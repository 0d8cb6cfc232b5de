/*
 * Queues a web view's script dialogs and shows them one at a time in non-modal windows. Take
 * either answers a dialog at once or keeps a reference in waiting_; ShowNextInTurn schedules
 * ShowNext, which moves the front entry to showing_ and builds its window. The window's response
 * leads to Answered, which passes the answer to the engine, closes the dialog and schedules the
 * next. A committed load or the end of the web process drops all of this and clears the per-page
 * state.
 */
#include "platform/gtk/browser/page_dialogs.h"

#include "platform/dialogs.h"
#include "platform/gtk/window/dialog_parent.h"
#include "platform/gtk/window/question_dialog.h"

#include <chrono>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::gtk {
namespace {

constexpr int kAccept = mrOk;
constexpr int kCancel = mrCancel;

constexpr char kStopDialogs[] = "Impedir que esta página abra más cuadros de diálogo";
constexpr char kLeaveQuestion[] = "¿Quiere salir de esta página? Es posible que no se guarden los cambios que ha hecho.";

// The answer of a dialog the user does not see: nothing, false, null; and leaving the page, so
// that no navigation of the program waits on a page that wants to stay. The engine takes it as the
// signal's handler returns, or, for a dialog held past it, when it is closed.
void AnswerUnseen(WebKitScriptDialog* dialog) {
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
}

// Empty when there is no address or its origin has no host, as for a file: address. The origin
// owns the host string, so it is copied before the unref.
std::string HostOf(const char* uri) {
  if (uri == nullptr) return "";
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri);
  if (origin == nullptr) return "";
  const char* host = webkit_security_origin_get_host(origin);
  std::string text = host != nullptr ? host : "";
  webkit_security_origin_unref(origin);
  return text;
}

}  // namespace

void PageDialogs::DialogUnref::operator()(WebKitScriptDialog* dialog) const { webkit_script_dialog_unref(dialog); }

PageDialogs::PageDialogs(WebKitWebView* webView, std::function<bool()> shows)
    : webView_(webView), shows_(std::move(shows)) {
  g_signal_connect(webView, "script-dialog", G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) -> gboolean {
                     return static_cast<PageDialogs*>(self)->Take(dialog);
                   }),
                   this);
  g_signal_connect(webView, "load-changed", G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
                     if (event == WEBKIT_LOAD_COMMITTED) static_cast<PageDialogs*>(self)->PageCommitted(view);
                   }),
                   this);
  g_signal_connect(webView, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
                     static_cast<PageDialogs*>(self)->PageGoes();
                   }),
                   this);
  // The view may already hold a document, whose commit will not be signalled again.
  pageHost_ = HostOf(webkit_web_view_get_uri(webView));
}

PageDialogs::~PageDialogs() {
  // Disconnected first, so that no signal of the view reaches this object while closing the
  // dialogs lets the page run on.
  g_signal_handlers_disconnect_by_data(webView_, this);
  DropAll();
}

// Returning true tells WebKit that the dialog is handled, so it shows none of its own.
bool PageDialogs::Take(WebKitScriptDialog* dialog) {
  if (!shows_() || stopped_) {
    AnswerUnseen(dialog);
    return true;
  }
  // Answered later, from the event loop: the engine waits for the close.
  waiting_.emplace_back(webkit_script_dialog_ref(dialog));
  // While one is showing, Answered schedules the next instead.
  if (!showing_) ShowNextInTurn();
  return true;
}

// The page that shows the dialogs from here on: the document now in the view.
void PageDialogs::PageCommitted(WebKitWebView* view) {
  PageGoes();
  // PageGoes leaves pageHost_ alone, so the new document's host is read here, once the commit has
  // changed the view's address.
  pageHost_ = HostOf(webkit_web_view_get_uri(view));
}

void PageDialogs::PageGoes() {
  DropAll();
  row_.Forget();
  // A stop lasts as long as its page: the next document may show dialogs again.
  stopped_ = false;
}

void PageDialogs::ShowNextInTurn() {
  next_.StartWhenIdle([this] { delivery_.Deliver([this] { ShowNext(); }); });
}

void PageDialogs::ShowNext() {
  // A turn may find a dialog already up or the queue emptied; front() on an empty deque would be
  // undefined.
  if (showing_ || waiting_.empty()) return;
  showing_ = std::move(waiting_.front());
  waiting_.pop_front();
  WebKitScriptDialog* dialog = showing_.get();
  // Told to row_ before the check below, so a dialog that is then answered unseen counts as well.
  const bool offersStop = row_.Comes(std::chrono::steady_clock::now());
  // Checked again, since things may have changed after Take queued the dialog. With three queued
  // and the stop ticked on the first, the second and third each come here in a turn of their own
  // and close unseen.
  if (stopped_ || !shows_()) {
    AnswerUnseen(dialog);
    webkit_script_dialog_close(dialog);
    showing_.reset();
    if (!waiting_.empty()) ShowNextInTurn();
    return;
  }

  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  const char* message = webkit_script_dialog_get_message(dialog);
  const std::string_view text = type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM ? kLeaveQuestion
                                : message != nullptr                               ? message
                                                                                   : "";
  // An alert keeps this single button, confirm and prompt gain a second, and the leave question
  // replaces the labels. The codes stay the same, so Answered need only compare with kAccept.
  std::vector<DialogButton> buttons{{kAccept, "Aceptar"}};
  if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    buttons = {{kAccept, "Salir de la página"}, {kCancel, "Quedarse"}};
  else if (type != WEBKIT_SCRIPT_DIALOG_ALERT)
    buttons.push_back({kCancel, "Cancelar"});

  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(webView_));
  // The topmost ancestor is no window while the view is outside one, and a hidden window is no use
  // as a parent; DialogParent() stands in for both.
  GtkWindow* parent = GTK_IS_WINDOW(toplevel) && gtk_widget_get_mapped(toplevel) ? GTK_WINDOW(toplevel) : DialogParent();
  window_.reset(NewQuestionDialog(parent, PageDialogCaption(pageHost_), CutPageText(text, kShownPageTextLength), mtCustom,
                                  buttons, kAccept));
  // Over the page, not over the program: the title bar, the window's buttons and the program's own
  // questions stay within reach.
  gtk_window_set_modal(GTK_WINDOW(window_.get()), FALSE);
  atk_object_set_description(gtk_widget_get_accessible(window_.get()), CutPageText(text, kReadPageTextLength).c_str());

  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(window_.get()));
  entry_ = nullptr;
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    entry_ = gtk_entry_new();
    const char* defaultText = webkit_script_dialog_prompt_get_default_text(dialog);
    gtk_entry_set_text(GTK_ENTRY(entry_), defaultText != nullptr ? defaultText : "");
    // Enter in the entry activates the window's default button, which accepts the prompt.
    gtk_entry_set_activates_default(GTK_ENTRY(entry_), TRUE);
    atk_object_set_name(gtk_widget_get_accessible(entry_), "Respuesta");
    gtk_box_pack_start(GTK_BOX(area), entry_, FALSE, FALSE, 0);
    gtk_widget_show(entry_);
    gtk_widget_grab_focus(entry_);
    gtk_editable_select_region(GTK_EDITABLE(entry_), 0, -1);
  }
  stop_ = nullptr;
  if (offersStop) {
    stop_ = gtk_check_button_new_with_label(kStopDialogs);
    gtk_box_pack_start(GTK_BOX(area), stop_, FALSE, FALSE, 0);
    gtk_widget_show(stop_);
  }
  g_signal_connect(window_.get(), "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer self) {
                     static_cast<PageDialogs*>(self)->Answered(response);
                   }),
                   this);
  gtk_window_present(GTK_WINDOW(window_.get()));
}

// Escape and the close box answer as "Cancelar" does.
void PageDialogs::Answered(int response) {
  if (!showing_) return;
  // Moved out first: showing_ is already empty while the window is destroyed and the dialog
  // closed, so a second response returns above, and the local reference keeps the dialog alive to
  // the end.
  const DialogPtr answered = std::move(showing_);
  const bool accepted = response == kAccept;
  // The tick counts whichever button is pressed. It and the entry's text must be read before
  // window_.reset() destroys both widgets.
  if (stop_ != nullptr && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(stop_))) stopped_ = true;
  // A prompt that is not accepted gets no text set, which the page sees as null; a confirm is
  // given its answer either way.
  if (webkit_script_dialog_get_dialog_type(answered.get()) == WEBKIT_SCRIPT_DIALOG_PROMPT && accepted)
    webkit_script_dialog_prompt_set_text(answered.get(), gtk_entry_get_text(GTK_ENTRY(entry_)));
  else if (webkit_script_dialog_get_dialog_type(answered.get()) == WEBKIT_SCRIPT_DIALOG_CONFIRM ||
           webkit_script_dialog_get_dialog_type(answered.get()) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    webkit_script_dialog_confirm_set_confirmed(answered.get(), accepted);
  entry_ = nullptr;
  stop_ = nullptr;
  window_.reset();
  row_.Answered(std::chrono::steady_clock::now());
  webkit_script_dialog_close(answered.get());
  if (!waiting_.empty()) ShowNextInTurn();
}

// The dialogs left close unanswered, which a page that has gone never hears.
void PageDialogs::DropAll() {
  // A scheduled turn may be waiting in either place, first in next_ and then in delivery_. Both
  // hold callbacks that use this object, so both are emptied before anything else goes.
  next_.Cancel();
  delivery_.DropWaiting();
  entry_ = nullptr;
  stop_ = nullptr;
  window_.reset();
  if (showing_) webkit_script_dialog_close(showing_.get());
  showing_.reset();
  for (const DialogPtr& dialog : waiting_) webkit_script_dialog_close(dialog.get());
  waiting_.clear();
}

}  // namespace platform::gtk
