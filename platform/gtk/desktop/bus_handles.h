#pragma once

// Owners for what a program holds on a D-Bus connection (a name it owns or watches, an object it
// exports), so that each goes from the bus when its owner goes; and the answers to its calls.

#include "platform/gtk/glib_handles.h"

#include <gio/gio.h>

#include <memory>
#include <utility>

namespace platform::gtk {

// A name owned (g_bus_own_name…) or watched (g_bus_watch_name…): `Release` gives it up.
template <void (*Release)(guint)>
class BusNameId {
 public:
  BusNameId() = default;
  explicit BusNameId(guint id) : id_(id) {}
  BusNameId(BusNameId&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  BusNameId& operator=(BusNameId&& other) noexcept {
    if (this != &other) {
      Reset();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  BusNameId(const BusNameId&) = delete;
  BusNameId& operator=(const BusNameId&) = delete;
  ~BusNameId() { Reset(); }

  explicit operator bool() const { return id_ != 0; }
  void Reset() {
    if (id_ != 0) Release(std::exchange(id_, 0));
  }

 private:
  guint id_ = 0;
};
using OwnedBusName = BusNameId<g_bus_unown_name>;
using WatchedBusName = BusNameId<g_bus_unwatch_name>;

// Something a connection holds for the program by an id (an exported object, a subscription to
// signals), given back when its owner goes.
template <void (*Release)(GDBusConnection*, guint)>
class ConnectionId {
 public:
  ConnectionId() = default;
  ConnectionId(GDBusConnection* connection, guint id)
      : connection_(connection != nullptr ? G_DBUS_CONNECTION(g_object_ref(connection)) : nullptr), id_(id) {}
  ConnectionId(ConnectionId&& other) noexcept
      : connection_(std::exchange(other.connection_, nullptr)), id_(std::exchange(other.id_, 0)) {}
  ConnectionId& operator=(ConnectionId&& other) noexcept {
    if (this != &other) {
      Reset();
      connection_ = std::exchange(other.connection_, nullptr);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ConnectionId(const ConnectionId&) = delete;
  ConnectionId& operator=(const ConnectionId&) = delete;
  ~ConnectionId() { Reset(); }

  guint Id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void Reset() {
    if (id_ != 0) Release(connection_, std::exchange(id_, 0));
    if (connection_ != nullptr) g_object_unref(std::exchange(connection_, nullptr));
  }

 private:
  GDBusConnection* connection_ = nullptr;
  guint id_ = 0;
};

inline void UnregisterObject(GDBusConnection* connection, guint id) {
  g_dbus_connection_unregister_object(connection, id);
}
// An object exported on a connection, withdrawn from it when this goes.
using ExportedObject = ConnectionId<UnregisterObject>;
// A subscription to signals on a connection, cancelled when this goes.
using SignalSubscription = ConnectionId<g_dbus_connection_signal_unsubscribe>;

struct GDBusNodeInfoUnref {
  void operator()(GDBusNodeInfo* info) const { g_dbus_node_info_unref(info); }
};
using GDBusNodeInfoPtr = std::unique_ptr<GDBusNodeInfo, GDBusNodeInfoUnref>;

// The answer to a call made with g_dbus_connection_call on `connection`: nothing where the call
// failed, and then `error`, when given, holds why.
inline GVariantPtr FinishCall(GDBusConnection* connection, GAsyncResult* result, GErrorPtr* error = nullptr) {
  GError* failure = nullptr;
  GVariantPtr reply(g_dbus_connection_call_finish(connection, result, &failure));
  GErrorPtr owned(failure);
  if (error != nullptr) *error = std::move(owned);
  return reply;
}

}  // namespace platform::gtk
