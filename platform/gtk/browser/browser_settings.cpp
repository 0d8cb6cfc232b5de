// The settings of the live browser, as the user meets them.

#include "platform/browser.h"

#include "platform/gtk/browser/browser_view.h"

namespace platform {
namespace {

// The engine recognises a pinch on a touch screen with a zoom gesture that it keeps on the view
// under this name; found by its type, so that a change of the engine only loses this one guard.
// A touchpad pinch is held back before it reaches any gesture (see the page guards).
GtkEventController* TouchPinchGesture(WebKitWebView* webView) {
  gpointer gesture = g_object_get_data(G_OBJECT(webView), "wk-view-zoom-gesture");
  return gesture != nullptr && GTK_IS_GESTURE_ZOOM(gesture) ? GTK_EVENT_CONTROLLER(gesture) : nullptr;
}

}  // namespace

void Browser::SetZoomControlEnabled(bool enabled) {
  if (!view_) return;
  view_->zoomControlEnabled = enabled;
  if (GtkEventController* pinch = TouchPinchGesture(view_->webView.get()))
    gtk_event_controller_set_propagation_phase(pinch, enabled ? GTK_PHASE_BUBBLE : GTK_PHASE_NONE);
}

void Browser::SetZoomFactor(double factor) {
  if (view_) webkit_web_view_set_zoom_level(view_->webView.get(), factor);
}

void Browser::SetDefaultContextMenusEnabled(bool enabled) {
  if (view_) view_->contextMenusEnabled = enabled;
}

void Browser::SetDevToolsEnabled(bool enabled) {
  if (view_) webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view_->webView.get()), enabled);
}

void Browser::SetBrowserAcceleratorKeysEnabled(bool enabled) {
  if (view_) view_->acceleratorKeysEnabled = enabled;
}

double Browser::ZoomFactor() const { return view_ ? webkit_web_view_get_zoom_level(view_->webView.get()) : 1.0; }

bool Browser::DevToolsEnabled() const {
  return view_ && webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view_->webView.get()));
}

}  // namespace platform
