/*
 * Hands a URL to the desktop's default application for it, through a launch context that
 * GiveTheDesktopBus has prepared before the launch.
 */
#include "platform/open_url.h"

#include "platform/gtk/desktop/desktop_bus.h"
#include "platform/gtk/glib_handles.h"

#include <gio/gio.h>

#include <string>

namespace platform {

bool OpenURL(std::string_view url) {
  gtk::GObjectPtr<GAppLaunchContext> context(g_app_launch_context_new());
  gtk::GiveTheDesktopBus(context.get());
  GError* error = nullptr;
  const bool opened = g_app_info_launch_default_for_uri(std::string(url).c_str(), context.get(), &error);
  // Frees the error of a failed launch.
  gtk::GErrorPtr owned(error);
  return opened;
}

}  // namespace platform
