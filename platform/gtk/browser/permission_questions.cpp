#include "platform/gtk/browser/permission_questions.h"

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/gtk/glib_handles.h"
#include "platform/gtk/window/dialog_input_pause.h"
#include "platform/gtk/window/dialog_parent.h"
#include "platform/gtk/window/question_dialog.h"

#include <chrono>
#include <cstring>
#include <utility>

namespace platform::gtk {
namespace {

constexpr int kAllow = mrOk;
constexpr int kBlock = mrNo;

// How long the question takes no click and no key once it is in front, as browsers do with
// theirs: a page may ask on the first click of a double click, and the question opens at a
// place it can foresee, under the pointer.
constexpr std::chrono::milliseconds kInputPause{500};

// Where the answers for a page without an origin of its own are kept while it stays.
constexpr char kThisPage[] = "this page";

// What the request asks the user for; nothing for the requests the engine answers itself
// (pointer lock, screen sharing, device lists, media keys, storage access, media plug-ins).
std::optional<std::vector<PagePermission>> AskedBy(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return std::vector{PagePermission::Notifications};
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return std::vector{PagePermission::Location};
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return std::vector{PagePermission::Clipboard};
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    if (webkit_user_media_permission_is_for_display_device(media)) return std::nullopt;
    std::vector<PagePermission> asked;
    if (webkit_user_media_permission_is_for_video_device(media)) asked.push_back(PagePermission::Camera);
    if (webkit_user_media_permission_is_for_audio_device(media)) asked.push_back(PagePermission::Microphone);
    if (!asked.empty()) return asked;
  }
  return std::nullopt;
}

// The names under which a page queries its permissions (navigator.permissions.query).
std::optional<PagePermission> QueriedPermission(const char* name) {
  if (std::strcmp(name, "notifications") == 0) return PagePermission::Notifications;
  if (std::strcmp(name, "geolocation") == 0) return PagePermission::Location;
  if (std::strcmp(name, "camera") == 0) return PagePermission::Camera;
  if (std::strcmp(name, "microphone") == 0) return PagePermission::Microphone;
  return std::nullopt;
}

struct OriginUnref {
  void operator()(WebKitSecurityOrigin* origin) const { webkit_security_origin_unref(origin); }
};
using OriginPtr = std::unique_ptr<WebKitSecurityOrigin, OriginUnref>;

// The origin as text ("https://localhost:27443"); empty for a page without one of its own.
std::string SiteOf(WebKitSecurityOrigin* origin) {
  GCharPtr text(origin != nullptr ? webkit_security_origin_to_string(origin) : nullptr);
  return text ? text.get() : "";
}

}  // namespace

struct PermissionQuestions::Request {
  GObjectPtr<WebKitPermissionRequest> request;
  std::vector<PagePermission> asked;
  std::string site;
  std::string host;

  void Decide(bool allowed) const {
    if (allowed)
      webkit_permission_request_allow(request.get());
    else
      webkit_permission_request_deny(request.get());
  }
};

PermissionQuestions::PermissionQuestions(WebKitWebView* webView, SitePermissions& answers)
    : webView_(webView), answers_(answers) {
  g_signal_connect(webView, "permission-request",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* request, gpointer self) -> gboolean {
                     return static_cast<PermissionQuestions*>(self)->Take(request);
                   }),
                   this);
  g_signal_connect(webView, "query-permission-state",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPermissionStateQuery* query, gpointer self) -> gboolean {
                     return static_cast<PermissionQuestions*>(self)->Query(query);
                   }),
                   this);
  g_signal_connect(webView, "load-changed", G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
                     if (event == WEBKIT_LOAD_COMMITTED) static_cast<PermissionQuestions*>(self)->PageCommitted(view);
                   }),
                   this);
  g_signal_connect(webView, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
                     auto* questions = static_cast<PermissionQuestions*>(self);
                     questions->DropAll();
                     questions->thisPage_ = SitePermissions();
                   }),
                   this);
}

PermissionQuestions::~PermissionQuestions() {
  g_signal_handlers_disconnect_by_data(webView_, this);
  DropAll();
}

// The page whose requests come next: the document now in the view, whose address the view names
// from here on, until the next one comes (while a navigation is only under way, the view already
// names the address being loaded).
void PermissionQuestions::PageCommitted(WebKitWebView* view) {
  DropAll();
  thisPage_ = SitePermissions();
  const char* uri = webkit_web_view_get_uri(view);
  OriginPtr origin(uri != nullptr ? webkit_security_origin_new_for_uri(uri) : nullptr);
  const char* host = origin ? webkit_security_origin_get_host(origin.get()) : nullptr;
  pageSite_ = SiteOf(origin.get());
  pageHost_ = host != nullptr ? host : "";
}

// A page without an origin of its own is answered from what it was answered, until it goes.
std::optional<bool> PermissionQuestions::Answer(const Request& request) const {
  if (request.site.empty()) return thisPage_.Answer(kThisPage, request.asked);
  return answers_.Answer(request.site, request.asked);
}

bool PermissionQuestions::Take(WebKitPermissionRequest* request) {
  std::optional<std::vector<PagePermission>> asked = AskedBy(request);
  if (!asked) return false;
  // The engine names no frame for these requests: the site is the page's, as the user sees it in
  // the window.
  Request taken{GObjectPtr<WebKitPermissionRequest>(WEBKIT_PERMISSION_REQUEST(g_object_ref(request))),
                std::move(*asked), pageSite_, pageHost_};
  if (std::optional<bool> answer = Answer(taken)) {
    taken.Decide(*answer);
    return true;
  }
  waiting_.push_back(std::move(taken));
  if (!asking_) AskNextInTurn();
  return true;
}

bool PermissionQuestions::Query(WebKitPermissionStateQuery* query) {
  std::optional<PagePermission> permission = QueriedPermission(webkit_permission_state_query_get_name(query));
  if (!permission) return false;
  const std::string site = SiteOf(webkit_permission_state_query_get_security_origin(query));
  std::optional<bool> answer = answers_.Answer(site, {*permission});
  if (!answer) return false;
  webkit_permission_state_query_finish(query, *answer ? WEBKIT_PERMISSION_STATE_GRANTED : WEBKIT_PERMISSION_STATE_DENIED);
  return true;
}

// Not from inside the engine's signal: from the event loop, like the program's other dialogs.
void PermissionQuestions::AskNextInTurn() {
  next_.StartWhenIdle([this] { delivery_.Deliver([this] { AskNext(); }); });
}

void PermissionQuestions::AskNext() {
  if (asking_) return;
  while (!waiting_.empty()) {
    Request next = std::move(waiting_.front());
    waiting_.pop_front();
    // An answer given since it was made may cover it.
    if (std::optional<bool> answer = Answer(next)) {
      next.Decide(*answer);
      continue;
    }
    asking_ = std::make_unique<Request>(std::move(next));
    break;
  }
  if (!asking_) return;

  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(webView_));
  GtkWindow* parent = GTK_IS_WINDOW(toplevel) && gtk_widget_get_mapped(toplevel) ? GTK_WINDOW(toplevel) : DialogParent();
  question_.reset(NewQuestionDialog(parent, ApplicationTitle(), PermissionQuestionText(asking_->host, asking_->asked),
                                    mtConfirmation, {{kAllow, "Permitir"}, {kBlock, "Bloquear"}}, kBlock));
  g_signal_connect(question_.get(), "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer self) {
                     static_cast<PermissionQuestions*>(self)->Answered(response);
                   }),
                   this);
  GtkDialog* dialog = GTK_DIALOG(question_.get());
  inputPause_ = std::make_unique<DialogInputPause>(
      question_.get(),
      std::vector{gtk_dialog_get_widget_for_response(dialog, kAllow), gtk_dialog_get_widget_for_response(dialog, kBlock)},
      kInputPause);
  gtk_window_present(GTK_WINDOW(question_.get()));
}

void PermissionQuestions::Answered(int response) {
  if (!asking_) return;
  const bool allowed = response == kAllow;
  const std::unique_ptr<Request> answered = std::move(asking_);
  CloseQuestion();
  if (answered->site.empty())
    thisPage_.Remember(kThisPage, answered->asked, allowed);
  else
    answers_.Remember(answered->site, answered->asked, allowed);
  answered->Decide(allowed);
  if (!waiting_.empty()) AskNextInTurn();
}

// The requests left unanswered are refused as they go, which a page that has gone never hears.
void PermissionQuestions::DropAll() {
  next_.Cancel();
  delivery_.DropWaiting();
  CloseQuestion();
  asking_.reset();
  waiting_.clear();
}

void PermissionQuestions::CloseQuestion() {
  inputPause_.reset();
  question_.reset();
}

}  // namespace platform::gtk
