// How the browsers draw their pages, chosen for the display when they are made.

#include "platform/gtk/browser/browser_rendering.h"

#include "platform/browser.h"
#include "platform/gtk/browser/browser_view.h"
#include "platform/gtk/desktop/display_facts.h"

namespace platform {
namespace gtk {

GObjectPtr<WebKitSettings> SettingsForDisplay(GdkDisplay* display) {
  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  // Accelerated: the engine keeps its own policy, which composites on the graphics processor.
  if (ChoosePageRendering(ProbeDisplayFacts(display)) == PageRendering::Software)
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

}  // namespace gtk

PageRendering Browser::Rendering() const {
  if (!view_) return PageRendering::Accelerated;
  return webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(view_->webView.get())) ==
                 WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
             ? PageRendering::Software
             : PageRendering::Accelerated;
}

}  // namespace platform
