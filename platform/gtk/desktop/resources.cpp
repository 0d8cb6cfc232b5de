/*
 * Copies a resource out of the program's registered GLib resources into a vector the caller owns;
 * a path that is not found gives an empty vector, as an empty resource does.
 */
#include "platform/resources.h"

#include "platform/gtk/glib_handles.h"
#include "platform/gtk/program_resources.h"

#include <gio/gio.h>

#include <string>

namespace platform {

std::vector<std::uint8_t> LoadResource(std::string_view path) {
  gtk::RegisterProgramResources();
  GError* error = nullptr;
  gtk::GBytesPtr bytes(g_resources_lookup_data(std::string(path).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, &error));
  gtk::GErrorPtr owned(error);
  if (!bytes) return {};
  gsize size = 0;
  const auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes.get(), &size));
  return std::vector<std::uint8_t>(data, data + size);
}

}  // namespace platform
