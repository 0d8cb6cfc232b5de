#pragma once

#include <webkit2/webkit2.h>

namespace platform::gtk {

// Gives the view the rendering chosen for its display. Call on every web view as soon as it is
// made, before it loads anything, so that its web process never sets up compositing in vain.
// Related views share their settings, and with them this choice.
void ChooseRenderingForDisplay(WebKitWebView* webView);

}  // namespace platform::gtk
