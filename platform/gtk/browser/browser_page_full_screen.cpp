// A page's own full screen (an element's requestFullscreen, a video player's full-screen button):
// the element fills the browser's view, and the window keeps its state, size, title bar and
// corners. The page reads itself as in full screen all the same, and leaves it by Escape or by
// its own control. A document that goes (another takes its place, or its web process ends) takes
// its full screen with it, whether the engine says so or not.

#include "platform/browser.h"

#include "platform/gtk/browser/browser_view.h"

namespace platform {
namespace {

// Run in a world of the program's own, so that nothing the page defines can stand in its way.
constexpr char kLeavePageFullScreen[] = "if (document.fullscreenElement) document.exitFullscreen().catch(() => {});";
constexpr char kProgramsScriptWorld[] = "quelvo-player";

}  // namespace

void Browser::ConnectPageFullScreen() {
  // Handled here, the engine neither puts the window in full screen nor takes it out again: the
  // window's full screen stays the program's own.
  auto enter = +[](WebKitWebView*, gpointer data) -> gboolean {
    static_cast<Browser*>(data)->view_->pageInFullScreen = true;
    return TRUE;
  };
  auto leave = +[](WebKitWebView*, gpointer data) -> gboolean {
    static_cast<Browser*>(data)->view_->pageInFullScreen = false;
    return TRUE;
  };
  // Escape takes the page out through its document, as the page's own control does. The engine's
  // own way asks its record of the page's entry, which it loses when an earlier entry's
  // completion, held until the view has drawn again, arrives during a later one: the page would
  // stay in full screen with Escape doing nothing. The program has already seen the key.
  auto escape = +[](GtkWidget* widget, GdkEventKey* event, gpointer data) -> gboolean {
    if (event->keyval != GDK_KEY_Escape || !static_cast<Browser*>(data)->view_->pageInFullScreen) return FALSE;
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(widget), kLeavePageFullScreen, -1, kProgramsScriptWorld,
                                        nullptr, nullptr, nullptr, nullptr);
    return TRUE;
  };
  // Otherwise a page that went in full screen would leave every later Escape swallowed.
  auto committed = +[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<Browser*>(data)->view_->pageInFullScreen = false;
  };
  auto processEnded = +[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    static_cast<Browser*>(data)->view_->pageInFullScreen = false;
  };
  WebKitWebView* webView = view_->webView.get();
  g_signal_connect(webView, "enter-fullscreen", G_CALLBACK(enter), this);
  g_signal_connect(webView, "leave-fullscreen", G_CALLBACK(leave), this);
  g_signal_connect(webView, "key-press-event", G_CALLBACK(escape), this);
  g_signal_connect(webView, "load-changed", G_CALLBACK(committed), this);
  g_signal_connect(webView, "web-process-terminated", G_CALLBACK(processEnded), this);
}

}  // namespace platform
