/*
 * Reads and drives the desktop's notification server over the session bus, so that tests can see
 * what reached it. Requests go through one blocking helper that turns D-Bus errors into
 * exceptions, and replies are unpacked into plain structs. Finding and counting by summary both
 * fetch the whole history anew, so nothing is cached between calls.
 */
#include "notification_server.h"

#include <gio/gio.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// The server's own control interface, found at the same bus name and path as the standard one.
constexpr const char* kControl = "org.dunstproject.cmd0";

struct VariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using ConnectionPtr = std::unique_ptr<GDBusConnection, ObjectUnref>;

// GIO hands out a new reference to one shared connection, so taking it for each call opens no
// further connection.
ConnectionPtr SessionBus() {
  ConnectionPtr bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) throw std::runtime_error("no session bus");
  return bus;
}

// The call takes over floating arguments, as g_variant_new makes them. It waits at most 5 seconds
// and does not start a missing server, so a server that is not running shows up as an exception.
VariantPtr Call(const char* destination, const char* path, const char* interface, const char* method,
                GVariant* arguments) {
  GError* error = nullptr;
  VariantPtr reply(g_dbus_connection_call_sync(SessionBus().get(), destination, path, interface, method, arguments,
                                               nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, &error));
  if (error != nullptr) {
    // Copied first, since freeing the error frees its message.
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error(std::string(method) + ": " + message);
  }
  return reply;
}

// A key that is missing or holds another type gives an empty string.
std::string StringEntry(GVariant* entry, const char* key) {
  VariantPtr value(g_variant_lookup_value(entry, key, G_VARIANT_TYPE_STRING));
  return value ? g_variant_get_string(value.get(), nullptr) : "";
}

}  // namespace

bool NotificationServer::Running() {
  // The question goes to the bus, not to the server, so it gets an answer even when no server
  // runs.
  VariantPtr reply = Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          g_variant_new("(s)", kName));
  gboolean owned = FALSE;
  g_variant_get(reply.get(), "(b)", &owned);
  return owned;
}

void NotificationServer::CloseAll() { Call(kName, kPath, kControl, "NotificationCloseAll", nullptr); }

unsigned NotificationServer::Displayed() {
  VariantPtr reply = Call(kName, kPath, "org.freedesktop.DBus.Properties", "Get",
                          g_variant_new("(ss)", kControl, "displayedLength"));
  // The reply is a tuple around a variant: child 0 is the variant, and unwrapping it gives the
  // number.
  VariantPtr value(g_variant_get_child_value(reply.get(), 0));
  VariantPtr length(g_variant_get_variant(value.get()));
  return g_variant_get_uint32(length.get());
}

void NotificationServer::Click(unsigned position) {
  Call(kName, kPath, kControl, "NotificationAction", g_variant_new("(u)", position));
}

std::vector<ReceivedNotification> NotificationServer::History() {
  VariantPtr reply = Call(kName, kPath, kControl, "NotificationListHistory", nullptr);
  VariantPtr list(g_variant_get_child_value(reply.get(), 0));
  std::vector<ReceivedNotification> history;
  for (gsize i = 0; i < g_variant_n_children(list.get()); ++i) {
    VariantPtr entry(g_variant_get_child_value(list.get(), i));
    ReceivedNotification notification{StringEntry(entry.get(), "appname"), StringEntry(entry.get(), "summary"),
                                      StringEntry(entry.get(), "body"), StringEntry(entry.get(), "icon_path")};
    VariantPtr timeout(g_variant_lookup_value(entry.get(), "timeout", G_VARIANT_TYPE_INT64));
    // An entry without a 64-bit timeout keeps the struct's default.
    if (timeout) notification.timeoutMicroseconds = g_variant_get_int64(timeout.get());
    history.push_back(std::move(notification));
  }
  return history;
}

// Takes the first match in the server's order, so it relies on the history being listed newest
// first.
std::optional<ReceivedNotification> NotificationServer::Newest(const std::string& summary) {
  for (ReceivedNotification& notification : History())
    if (notification.summary == summary) return std::move(notification);
  return std::nullopt;
}

unsigned NotificationServer::Count(const std::string& summary) {
  unsigned count = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const ReceivedNotification& notification : History()) count += notification.summary == summary;
  return count;
}
