#include "platform/open_url.h"

#include "platform/gtk/glib_handles.h"

#include <gio/gio.h>

#include <string>

namespace platform {

bool OpenURL(std::string_view url) {
  GError* error = nullptr;
  const bool opened = g_app_info_launch_default_for_uri(std::string(url).c_str(), nullptr, &error);
  gtk::GErrorPtr owned(error);
  return opened;
}

}  // namespace platform
