// When a navigation ends, and how. The engine ends a failed load at once, before the program's
// error page has taken its place; that page's load ends later. The navigation ends once, when
// the error page is shown, carrying the failure: whoever reads the page then reads that page.

#include "platform/browser.h"

#include "platform/gtk/browser/browser_view.h"
#include "platform/gtk/browser/error_page.h"
#include "platform/gtk/loop/handler_hold.h"

#include <optional>
#include <string>
#include <utility>

namespace platform {
namespace {

NavigationCompletedEventArgs Failed(std::string reason) {
  NavigationCompletedEventArgs failed;
  failed.IsSuccess = false;
  failed.ErrorText = std::move(reason);
  return failed;
}

}  // namespace

void Browser::ConnectNavigation() {
  WebKitWebView* webView = view_->webView.get();
  g_signal_connect(webView, "load-failed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error, gpointer data) -> gboolean {
                     auto* self = static_cast<Browser*>(data);
                     View& live = *self->view_;
                     live.firstLoadBegun = true;
                     // The error page's own load, replaced by a newer one: its end is still the failed navigation's.
                     if (live.errorPageLoading) return TRUE;
                     // An answer the browser refused fails like an unreachable page, saying why.
                     const std::string refusal = std::exchange(live.refusal, {});
                     const bool turnedIntoDownload =
                         g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
                     // The page read through a download is still coming: the navigation ends when it is shown.
                     if (turnedIntoDownload && std::exchange(live.loadBecomingPageDownload, false)) {
                       live.skipLoadEnd = true;
                       return FALSE;
                     }
                     const std::string reason = refusal.empty() ? error->message : refusal;
                     // A load replaced by another one, or turned into a download, is no failure to show.
                     if (refusal.empty() &&
                         (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) || turnedIntoDownload)) {
                       live.failure = Failed(reason);
                       return FALSE;
                     }
                     live.skipLoadEnd = true;  // the failed load's own end, which comes next
                     self->ShowErrorPage(failingUri, reason);
                     return TRUE;
                   }),
                   this);

  g_signal_connect(webView, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     auto* self = static_cast<Browser*>(data);
                     View& live = *self->view_;
                     live.firstLoadBegun = true;
                     if (event != WEBKIT_LOAD_FINISHED || std::exchange(live.skipLoadEnd, false)) return;
                     live.errorPageLoading = false;
                     const NavigationCompletedEventArgs outcome =
                         std::exchange(live.failure, std::nullopt).value_or(NavigationCompletedEventArgs{});
                     self->delivery_->Deliver([self, outcome] {
                       if (self->OnNavigationCompleted) self->OnNavigationCompleted(&outcome);
                     });
                   }),
                   this);
}

void Browser::ShowErrorPage(const char* failingUri, std::string reason) {
  View& live = *view_;
  const std::string page = gtk::ErrorPageHtml(kErrorPageTitle, failingUri, reason);
  live.failure = Failed(std::move(reason));
  live.errorPageLoading = true;
  webkit_web_view_load_alternate_html(live.webView.get(), page.c_str(), failingUri, nullptr);
}

}  // namespace platform
