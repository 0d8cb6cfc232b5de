// What the page may not do on its own: open windows, show the engine's context menu against the
// settings, be pinched to another scale, or stay blank after its web process has ended.

#include "platform/browser.h"

#include "platform/gtk/browser/browser_view.h"
#include "platform/gtk/desktop/desktop_bus.h"

#include <chrono>

namespace platform {
namespace {

bool IsWebAddress(const char* uri) {
  gtk::GCharPtr scheme(g_uri_parse_scheme(uri != nullptr ? uri : ""));
  return scheme && (g_ascii_strcasecmp(scheme.get(), "https") == 0 || g_ascii_strcasecmp(scheme.get(), "http") == 0);
}

void OpenInDefaultBrowser(WebKitWebView* webView, const char* uri) {
  gtk::GObjectPtr<GdkAppLaunchContext> context(
      gdk_display_get_app_launch_context(gtk_widget_get_display(GTK_WIDGET(webView))));
  gtk::GiveTheDesktopBus(G_APP_LAUNCH_CONTEXT(context.get()));
  // Best effort, like a click on a link that leads nowhere.
  g_app_info_launch_default_for_uri(uri, G_APP_LAUNCH_CONTEXT(context.get()), nullptr);
}

}  // namespace

void Browser::ConnectPageGuards() {
  WebKitWebView* webView = view_->webView.get();

  g_signal_connect(webView, "context-menu",
                   G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer data)
                                  -> gboolean { return !static_cast<Browser*>(data)->view_->contextMenusEnabled; }),
                   this);

  // A touchpad pinch arrives as its own kind of event: held back before the view's gestures see it.
  g_signal_connect(webView, "event", G_CALLBACK(+[](GtkWidget*, GdkEvent* event, gpointer data) -> gboolean {
                     return event->type == GDK_TOUCHPAD_PINCH && !static_cast<Browser*>(data)->view_->zoomControlEnabled;
                   }),
                   this);

  // window.open and links with a target: http(s) addresses go to the user's browser, nothing opens here.
  g_signal_connect(webView, "create",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitNavigationAction* action, gpointer) -> GtkWidget* {
                     const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
                     if (IsWebAddress(uri)) OpenInDefaultBrowser(view, uri);
                     return nullptr;
                   }),
                   this);

  g_signal_connect(webView, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
                     if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) static_cast<Browser*>(data)->WebProcessEnded();
                   }),
                   this);
}

void Browser::WebProcessEnded() {
  if (ReloadAfterProcessEndInterval <= std::chrono::milliseconds::zero() || view_->pendingReload) return;
  const gint64 interval = std::chrono::duration_cast<std::chrono::microseconds>(ReloadAfterProcessEndInterval).count();
  const gint64 wait =
      view_->lastReloadAfterProcessEnd == 0 ? 0 : view_->lastReloadAfterProcessEnd + interval - g_get_monotonic_time();
  if (wait <= 0) {
    ReloadPage();
    return;
  }
  view_->pendingReload.StartAfter(static_cast<unsigned>((wait + 999) / 1000), [this] { ReloadPage(); });
}

void Browser::ReloadPage() {
  view_->lastReloadAfterProcessEnd = g_get_monotonic_time();
  WebKitWebView* webView = view_->webView.get();
  const char* uri = webkit_web_view_get_uri(webView);
  if (uri != nullptr && *uri != '\0')
    webkit_web_view_reload(webView);
  else if (!DefaultURL.empty())
    webkit_web_view_load_uri(webView, DefaultURL.c_str());
}

}  // namespace platform
