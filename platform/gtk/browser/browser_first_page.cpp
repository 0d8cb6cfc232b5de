// When a browser asks for its first page. Browsers that share a web process begin their first
// loads one after the other: when the second one's load began while its sibling's first
// navigation was still being decided, the engine now and then ended their shared web process; the
// sibling's page was then loaded again in a new one, but the second browser's load was dropped
// without an end or an error, and whatever waited on it waited for good.

#include "platform/browser.h"

#include "platform/gtk/browser/browser_view.h"

namespace platform {
namespace {

// Should the sibling's first load never begin (its navigation refused, say), the page is asked
// for anyway after this long.
constexpr guint kLongestWaitForSiblingMs = 5000;

}  // namespace

void Browser::LoadDefaultPage() {
  const View* sibling = processSibling_ != nullptr ? processSibling_->view_.get() : nullptr;
  if (sibling == nullptr || sibling->firstLoadBegun || processSibling_->DefaultURL.empty()) {
    webkit_web_view_load_uri(view_->webView.get(), DefaultURL.c_str());
    return;
  }
  View& live = *view_;
  live.firstPageAfter = gtk::GObjectPtr<WebKitWebView>(WEBKIT_WEB_VIEW(g_object_ref(sibling->webView.get())));
  g_signal_connect(live.firstPageAfter.get(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gpointer data) {
                     static_cast<Browser*>(data)->EndWaitForSibling(true);
                   }),
                   this);
  g_signal_connect(live.firstPageAfter.get(), "load-failed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) -> gboolean {
                     static_cast<Browser*>(data)->EndWaitForSibling(true);
                     return FALSE;
                   }),
                   this);
  live.firstPageFallback.StartAfter(kLongestWaitForSiblingMs, [this] { EndWaitForSibling(true); });
}

void Browser::EndWaitForSibling(bool loadDefaultPage) {
  View& live = *view_;
  if (!live.firstPageAfter) return;
  g_signal_handlers_disconnect_matched(live.firstPageAfter.get(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  live.firstPageAfter.reset();
  live.firstPageFallback.Cancel();
  if (loadDefaultPage) webkit_web_view_load_uri(live.webView.get(), DefaultURL.c_str());
}

}  // namespace platform
