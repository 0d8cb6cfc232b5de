// The keys typed in the page, reported to the program before the page handles them.

#include "platform/browser.h"

#include "platform/gtk/browser/browser_view.h"
#include "platform/gtk/window/virtual_keys.h"

#include <algorithm>

namespace platform {

void Browser::ConnectAcceleratorKeys() {
  auto report = +[](GtkWidget*, GdkEventKey* event, gpointer data) -> gboolean {
    auto* self = static_cast<Browser*>(data);
    View& view = *self->view_;
    // The engine hands a key the page left alone back to the window, and so once more through
    // here: the same key event, known by its time.
    const View::KeyEvent seen{event->type, event->hardware_keycode, event->time};
    if (std::find(view.recentKeys.begin(), view.recentKeys.end(), seen) != view.recentKeys.end()) return FALSE;
    view.recentKeys[view.nextRecentKey] = seen;
    view.nextRecentKey = (view.nextRecentKey + 1) % view.recentKeys.size();

    const bool down = event->type == GDK_KEY_PRESS;
    if (down) {
      view.keysDown.insert(event->hardware_keycode);
    } else if (view.keysDown.erase(event->hardware_keycode) == 0) {
      // A release belongs to the page only when the key went down in it: a key pressed on the
      // window's own controls, whose handler moved the keyboard into the page, stays theirs.
      return FALSE;
    }
    if (self->OnAcceleratorKeyPressed) {
      const AcceleratorKeyPressedEventArgs args{gtk::VirtualKeyOfKeyval(event->keyval), down};
      self->OnAcceleratorKeyPressed(&args);
    }
    return FALSE;
  };
  WebKitWebView* webView = view_->webView.get();
  g_signal_connect(webView, "key-press-event", G_CALLBACK(report), this);
  g_signal_connect(webView, "key-release-event", G_CALLBACK(report), this);
}

}  // namespace platform
