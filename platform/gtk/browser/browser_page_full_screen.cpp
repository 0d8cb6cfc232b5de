// A page's own full screen (an element's requestFullscreen, a video player's full-screen button):
// the element fills the browser's view, and the window keeps its state, size, title bar and
// corners. The page reads itself as in full screen all the same, and leaves it by Escape or by
// its own control.

#include "platform/browser.h"

#include "platform/gtk/browser/browser_view.h"

namespace platform {

void Browser::ConnectPageFullScreen() {
  // Handled here, the engine neither puts the window in full screen nor takes it out again: the
  // window's full screen stays the program's own.
  auto keepWindow = +[](WebKitWebView*, gpointer) -> gboolean { return TRUE; };
  WebKitWebView* webView = view_->webView.get();
  g_signal_connect(webView, "enter-fullscreen", G_CALLBACK(keepWindow), this);
  g_signal_connect(webView, "leave-fullscreen", G_CALLBACK(keepWindow), this);
}

}  // namespace platform
