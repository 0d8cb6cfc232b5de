// A page's own full screen (an element's requestFullscreen, a video player's full-screen button):
// the element fills the browser's view, and the window keeps its state, size, title bar and
// corners. The page reads itself as in full screen all the same, and leaves it by Escape or by
// its own control.

#include "platform/browser.h"

#include "platform/gtk/browser/browser_view.h"

namespace platform {
namespace {

// Takes the page out of every full screen it is in, one after the other. In a world of the
// program's own, out of reach of the page's scripts.
constexpr char kLeaveFullScreen[] =
    "(function leave() { if (document.fullscreenElement) document.exitFullscreen().then(leave, () => {}); })();";
constexpr char kProgramWorld[] = "quelvo-player";

}  // namespace

void Browser::ConnectPageFullScreen() {
  // Handled here, the engine neither puts the window in full screen nor takes it out again: the
  // window's full screen stays the program's own.
  WebKitWebView* webView = view_->webView.get();
  g_signal_connect(webView, "enter-fullscreen", G_CALLBACK(+[](WebKitWebView*, gpointer data) -> gboolean {
                     static_cast<Browser*>(data)->view_->pageInFullScreen = true;
                     return TRUE;
                   }),
                   this);
  g_signal_connect(webView, "leave-fullscreen", G_CALLBACK(+[](WebKitWebView*, gpointer data) -> gboolean {
                     static_cast<Browser*>(data)->view_->pageInFullScreen = false;
                     return TRUE;
                   }),
                   this);
  // The engine keeps Escape's key press from a page in its own full screen and asks the page to
  // leave it, but that request is lost once the engine has forgotten which element is in full
  // screen. It forgets when it finishes an entry late: it finishes only at the view's next
  // drawing, and by then the page may have left and be entering again, which the late finish
  // takes for a failed entry. The page's document is asked to leave as well, which needs
  // nothing the engine may have forgotten (the second request finds the page already out).
  g_signal_connect(webView, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, gpointer data) -> gboolean {
                     View& view = *static_cast<Browser*>(data)->view_;
                     if (event->keyval == GDK_KEY_Escape && view.pageInFullScreen)
                       webkit_web_view_evaluate_javascript(view.webView.get(), kLeaveFullScreen, -1, kProgramWorld,
                                                           nullptr, view.scripts.get(), nullptr, nullptr);
                     return FALSE;
                   }),
                   this);
}

}  // namespace platform
