// Which answers a browser takes as its page: a hidden browser that reads a small file refuses a
// huge one, one it would have to save as a download, or a server's error answer, before the
// body is read.

#include "platform/browser.h"

#include "platform/gtk/browser_view.h"

#include <memory>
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
                     else
                       return FALSE;
                     webkit_policy_decision_ignore(decision);
                     return TRUE;
                   }),
                   this);

  if (MaximumPageBytes > 0) LimitUnannouncedPages();
}

// An answer that announces no length is judged by what has arrived: once the page's text passes
// the limit, the page stops loading and says why. The engine tells the program nothing of the
// bytes as they come, so the page itself counts them. Its user content is shared with the
// browsers of the same web process: the script applies to this browser's own address only.
void Browser::LimitUnannouncedPages() {
  const std::unique_ptr<GUri, decltype(&g_uri_unref)> address(g_uri_parse(DefaultURL.c_str(), G_URI_FLAGS_NONE, nullptr),
                                                              &g_uri_unref);
  if (!address) return;
  // Address patterns name no port.
  const std::string pattern =
      std::string(g_uri_get_scheme(address.get())) + "://" + g_uri_get_host(address.get()) + g_uri_get_path(address.get());
  const std::string script =
      "new MutationObserver((changes, observer) => {"
      "  const root = document.documentElement;"
      "  if (!root || root.textContent.length <= " + std::to_string(MaximumPageBytes) + ") return;"
      "  observer.disconnect();"
      "  window.stop();"
      "  root.textContent = 'No se puede leer: " + std::string(kTooLarge) + ".';"
      "}).observe(document, {childList: true, subtree: true, characterData: true});";
  const char* const allowList[] = {pattern.c_str(), nullptr};
  WebKitUserScript* userScript = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view_->webView.get()), userScript);
  webkit_user_script_unref(userScript);
}

}  // namespace platform
