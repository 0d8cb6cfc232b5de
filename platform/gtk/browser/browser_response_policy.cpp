// Which answers a browser takes as its page: a hidden browser that reads a small file refuses a
// huge one, one it would have to save as a download, or a server's error answer, before the
// body is read; an answer that does not announce its length it reads through a download of its
// own, which stops once the limit is passed.

#include "platform/browser.h"
#include "platform/browser_loader.h"

#include "platform/gtk/browser/browser_view.h"
#include "platform/gtk/browser/page_download.h"

#include <string>

namespace platform {
namespace {

constexpr char kTooLarge[] = "la respuesta del servidor es demasiado grande";
constexpr char kErrorStatus[] = "el servidor respondió con el error ";
constexpr char kNotShowable[] = "la respuesta del servidor no es una página que se pueda mostrar";

// The server asks for the answer to be saved rather than shown.
bool IsAttachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* disposition = headers != nullptr ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  if (disposition == nullptr) return false;
  while (g_ascii_isspace(*disposition)) ++disposition;
  return g_ascii_strncasecmp(disposition, "attachment", 10) == 0;
}

// The answer's length says how many bytes will come. It says nothing when the answer comes in
// chunks or until the connection closes, nor for compressed bytes, which may unpack to any size.
bool AnnouncesItsLength(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (headers == nullptr) return true;  // not an answer from the network
  const char* coding = soup_message_headers_get_one(headers, "Content-Encoding");
  return soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
         (coding == nullptr || g_ascii_strcasecmp(coding, "identity") == 0);
}

// The character set that the answer names for its text; empty when it names none.
std::string Charset(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  GHashTable* parameters = nullptr;
  if (headers == nullptr || soup_message_headers_get_content_type(headers, &parameters) == nullptr) return "";
  const auto* charset = static_cast<const char*>(g_hash_table_lookup(parameters, "charset"));
  std::string named = charset != nullptr ? charset : "";
  g_hash_table_destroy(parameters);
  return named;
}

}  // namespace

void Browser::ConnectResponsePolicy() {
  g_signal_connect(view_->webView.get(), "decide-policy",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer data) -> gboolean {
                     if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
                     auto* self = static_cast<Browser*>(data);
                     auto* answer = WEBKIT_RESPONSE_POLICY_DECISION(decision);
                     if (!webkit_response_policy_decision_is_main_frame_main_resource(answer)) return FALSE;
                     WebKitURIResponse* response = webkit_response_policy_decision_get_response(answer);
                     const guint status = webkit_uri_response_get_status_code(response);
                     if (self->MaximumPageBytes > 0 && webkit_uri_response_get_content_length(response) > self->MaximumPageBytes)
                       self->view_->refusal = kTooLarge;
                     else if (!self->SavesDownloads &&
                              (!webkit_response_policy_decision_is_mime_type_supported(answer) || IsAttachment(response)))
                       self->view_->refusal = kNotShowable;
                     else if (!self->ShowsErrorAnswers && status >= 400)
                       self->view_->refusal = std::string(kErrorStatus) + std::to_string(status);
                     else if (self->MaximumPageBytes > 0 && !AnnouncesItsLength(response) &&
                              webkit_response_policy_decision_is_mime_type_supported(answer) && !IsAttachment(response)) {
                       // The same answer goes on into a file: nothing is asked of the site again.
                       self->view_->pageResponse = gtk::GObjectPtr<WebKitURIResponse>(WEBKIT_URI_RESPONSE(g_object_ref(response)));
                       self->view_->loadBecomingPageDownload = true;
                       g_object_set_data(G_OBJECT(self->view_->webView.get()), gtk::kPageDownloadComingKey, GINT_TO_POINTER(1));
                       webkit_policy_decision_download(decision);
                       return TRUE;
                     } else
                       return FALSE;
                     webkit_policy_decision_ignore(decision);
                     return TRUE;
                   }),
                   this);

  if (MaximumPageBytes > 0) ConnectPageDownloads();
}

// The download that a page's answer became is read into a private file; what it held is then
// shown as the page at the answer's address, without asking the site again, or the error page
// says why it was not.
void Browser::ConnectPageDownloads() {
  WebKitWebView* webView = view_->webView.get();
  view_->context = gtk::GObjectPtr<WebKitWebContext>(WEBKIT_WEB_CONTEXT(g_object_ref(webkit_web_view_get_context(webView))));
  view_->downloadStarted = g_signal_connect(
      view_->context.get(), "download-started", G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer data) {
        auto* self = static_cast<Browser*>(data);
        WebKitWebView* view = self->view_->webView.get();
        if (webkit_download_get_web_view(download) != view || !g_object_steal_data(G_OBJECT(view), gtk::kPageDownloadComingKey))
          return;
        self->view_->pageDownload = std::make_unique<gtk::PageDownload>(
            download, self->loader_.UserDataFolder(), self->MaximumPageBytes, [self](gtk::PageDownloadOutcome outcome) {
              View& live = *self->view_;
              live.pageDownload.reset();
              const gtk::GObjectPtr<WebKitURIResponse> response = std::move(live.pageResponse);
              const char* address = webkit_uri_response_get_uri(response.get());
              if (outcome.kind == gtk::PageDownloadOutcome::Kind::Read) {
                const std::string charset = Charset(response.get());
                webkit_web_view_load_bytes(live.webView.get(), outcome.bytes.get(), webkit_uri_response_get_mime_type(response.get()),
                                           charset.empty() ? nullptr : charset.c_str(), address);
                return;
              }
              self->ShowErrorPage(address, outcome.kind == gtk::PageDownloadOutcome::Kind::TooLarge ? kTooLarge : outcome.failure);
            });
      }),
      this);

  g_signal_connect(webView, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     // A newer load replaces the page being read.
                     if (event == WEBKIT_LOAD_STARTED) static_cast<Browser*>(data)->view_->pageDownload.reset();
                   }),
                   this);
}

}  // namespace platform
