#include "platform/gtk/desktop/notification_server.h"

#include "platform/gtk/glib_handles.h"

#include <gio/gio.h>
#include <libnotify/notify.h>

#include <cstring>

namespace platform::gtk {
namespace {

GVariantPtr CallBus(GDBusConnection* bus, const char* method, GVariant* arguments, const GVariantType* replyType) {
  return GVariantPtr(g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", method, arguments, replyType,
                                                 G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
}

bool ServerHasCapability(const char* capability) {
  GList* capabilities = notify_get_server_caps();
  bool found = false;
  for (GList* item = capabilities; item != nullptr; item = item->next)
    if (std::strcmp(static_cast<const char*>(item->data), capability) == 0) found = true;
  g_list_free_full(capabilities, g_free);
  return found;
}

}  // namespace

bool NotificationServerAvailable() {
  constexpr const char* kServerName = "org.freedesktop.Notifications";
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return false;
  if (GVariantPtr owned = CallBus(bus.get(), "NameHasOwner", g_variant_new("(s)", kServerName), G_VARIANT_TYPE("(b)"))) {
    gboolean hasOwner = FALSE;
    g_variant_get(owned.get(), "(b)", &hasOwner);
    if (hasOwner) return true;
  }
  GVariantPtr startable = CallBus(bus.get(), "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"));
  if (!startable) return false;
  GVariantPtr names(g_variant_get_child_value(startable.get(), 0));
  for (gsize i = 0; i < g_variant_n_children(names.get()); ++i) {
    GVariantPtr name(g_variant_get_child_value(names.get(), i));
    if (std::strcmp(g_variant_get_string(name.get(), nullptr), kServerName) == 0) return true;
  }
  return false;
}

void InitializeNotifications() {
  if (!notify_is_initted()) notify_init(g_get_application_name());
}

bool ServerReadsMarkup() { return ServerHasCapability("body-markup"); }

bool ServerOffersActions() { return ServerHasCapability("actions"); }

}  // namespace platform::gtk
