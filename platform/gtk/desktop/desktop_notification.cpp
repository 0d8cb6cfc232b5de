#include "platform/gtk/desktop/desktop_notification.h"

#include "platform/balloon_text.h"
#include "platform/line_breaks.h"

#include <gtk/gtk.h>

#include <cstring>
#include <memory>

namespace platform::gtk {

namespace {

constexpr int kIconSize = 48;

struct GVariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

GVariantPtr CallBus(GDBusConnection* bus, const char* method, GVariant* arguments, const GVariantType* replyType) {
  return GVariantPtr(g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", method, arguments, replyType,
                                                 G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
}

// Whether a notification server runs on the session bus, or the bus can start one. Asked
// first, so that a desktop without one goes straight to the notice window.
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

bool ServerReadsMarkup() {
  GList* capabilities = notify_get_server_caps();
  bool markup = false;
  for (GList* item = capabilities; item != nullptr; item = item->next)
    if (std::strcmp(static_cast<const char*>(item->data), "body-markup") == 0) markup = true;
  g_list_free_full(capabilities, g_free);
  return markup;
}

// The icon's file in the desktop's icon theme, which every server can show; the bare name when
// the theme has none.
std::string IconForServer(const char* iconName) {
  if (iconName == nullptr) return "";
  GObjectPtr<GtkIconInfo> info(gtk_icon_theme_lookup_icon(gtk_icon_theme_get_default(), iconName, kIconSize,
                                                           GTK_ICON_LOOKUP_FORCE_REGULAR));
  const char* file = info ? gtk_icon_info_get_filename(info.get()) : nullptr;
  return file != nullptr ? file : iconName;
}

}  // namespace

bool DesktopNotification::Show(const std::string& title, const std::string& text, const char* iconName,
                               unsigned timeoutMilliseconds) {
  closeTimer_.Cancel();
  if (!NotificationServerAvailable()) return false;
  InitializeNotifications();
  const std::string summary = WithLineBreaks(title);
  const std::string body = NotificationBody(text, ServerReadsMarkup());
  const std::string icon = IconForServer(iconName);
  if (!notification_)
    notification_ = AdoptObject(notify_notification_new(summary.c_str(), body.c_str(), icon.c_str()));
  else
    notify_notification_update(notification_.get(), summary.c_str(), body.c_str(), icon.c_str());
  notify_notification_set_timeout(notification_.get(), static_cast<gint>(timeoutMilliseconds));

  GError* error = nullptr;
  if (!notify_notification_show(notification_.get(), &error)) {
    GErrorPtr owned(error);
    return false;
  }
  // Some servers keep notifications until they are dismissed: close it ourselves on time.
  closeTimer_.StartAfter(timeoutMilliseconds, [this] { Close(); });
  return true;
}

void DesktopNotification::Close() {
  GError* error = nullptr;
  notify_notification_close(notification_.get(), &error);  // already closed by the server: nothing to do
  GErrorPtr owned(error);
}

}  // namespace platform::gtk
