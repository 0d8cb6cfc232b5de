/*
 * Plays one of three desktop services that keep the screen awake, on a real session bus. The
 * constructor opens a connection, publishes the objects and then claims the service's name. From
 * then on the main loop hands each method call to Received, which logs it in calls_ and adds or
 * drops a grant in held_. Since nothing arrives unless a loop runs, CaughtUp runs one until a ping
 * sent after the earlier calls has come back.
 */
#include "awake_services.h"

#include "program_under_test.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct NodeInfoUnref {
  void operator()(GDBusNodeInfo* info) const { g_dbus_node_info_unref(info); }
};
struct Free {
  void operator()(gpointer memory) const { g_free(memory); }
};
using TextPtr = std::unique_ptr<char, Free>;

// The interfaces as the desktops publish them, reduced to what keeps the screen awake.
constexpr char kScreenSaverInterface[] = R"(<node><interface name="org.freedesktop.ScreenSaver">
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="out"/></method>
  <method name="UnInhibit"><arg type="u" direction="in"/></method>
</interface></node>)";
constexpr char kSessionManagerInterface[] = R"(<node><interface name="org.gnome.SessionManager">
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="u" direction="in"/><arg type="u" direction="out"/></method>
  <method name="Uninhibit"><arg type="u" direction="in"/></method>
</interface></node>)";
constexpr char kPortalInterface[] = R"(<node><interface name="org.freedesktop.portal.Inhibit">
  <property name="version" type="u" access="read"/>
  <method name="Inhibit"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="a{sv}" direction="in"/>
    <arg type="o" direction="out"/></method>
</interface>
<interface name="org.freedesktop.portal.Request"><method name="Close"/></interface></node>)";

// Points only at literals and constant arrays, so copies stay valid and AwakeServiceName may
// return a pointer taken from a temporary.
struct Publication {
  const char* name;
  const char* path;
  const char* interfaceXml;
};

Publication PublicationOf(AwakeService service) {
  switch (service) {
    case AwakeService::ScreenSaver:
      return {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", kScreenSaverInterface};
    case AwakeService::SessionManager:
      return {"org.gnome.SessionManager", "/org/gnome/SessionManager", kSessionManagerInterface};
    case AwakeService::Portal:
      return {"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", kPortalInterface};
  }
  throw std::logic_error("no such service");
}

}  // namespace

const char* AwakeServiceName(AwakeService service) { return PublicationOf(service).name; }

// The service's own connection, its objects (the service's, and the portal's requests) and its name.
struct StandInAwakeService::Connection {
  std::unique_ptr<GDBusConnection, ObjectUnref> bus;
  std::unique_ptr<GDBusNodeInfo, NodeInfoUnref> node;
  std::vector<guint> registrations;
  guint ownership = 0;
  // Set by the name-acquired callback, which the main loop runs; nothing resets it.
  bool owned = false;

  // Publishes the service's interfaces at `path`.
  void Register(const char* path, StandInAwakeService* service, GError** error) {
    // One table serves every interface. Received tells calls apart by method and object path, and
    // the property getter needs no name check because the portal's version is the only property
    // declared.
    static const GDBusInterfaceVTable kMethods = {
        +[](GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* method, GVariant* arguments,
            GDBusMethodInvocation* invocation,
            gpointer self) { static_cast<StandInAwakeService*>(self)->Received(invocation, path, method, arguments); },
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**, gpointer) -> GVariant* {
          return g_variant_new_uint32(3);  // the portal's Inhibit version
        },
        nullptr,
        {}};
    // Every interface of the node goes to every path: the portal's two are registered at its main
    // path and again at each request, so two grants make six registrations.
    for (int i = 0; node->interfaces[i] != nullptr; ++i) {
      const guint id =
          g_dbus_connection_register_object(bus.get(), path, node->interfaces[i], &kMethods, service, nullptr, error);
      // GDBus returns 0 on failure and fills in the error; ids gained before that stay listed, for
      // the destructor to undo.
      if (id == 0) return;
      registrations.push_back(id);
    }
  }

  ~Connection() {
    // The name and the objects need the open connection, so they go before it closes. This also
    // cleans up when the constructor throws partway, with whichever of them exist.
    if (ownership != 0) g_bus_unown_name(ownership);
    for (guint registration : registrations) g_dbus_connection_unregister_object(bus.get(), registration);
    if (bus) g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
  }
};

StandInAwakeService::StandInAwakeService(AwakeService service)
    : service_(service), connection_(std::make_unique<Connection>()) {
  const Publication publication = PublicationOf(service);
  GError* error = nullptr;
  // A connection of its own, apart from the process's shared one that CaughtUp uses, so calls
  // between the two travel over the bus.
  TextPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (address)
    connection_->bus.reset(g_dbus_connection_new_for_address_sync(
        address.get(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error));
  if (!connection_->bus) {
    // Copied first, because clearing the error frees its text.
    const std::string message = error != nullptr ? error->message : "no session bus";
    g_clear_error(&error);
    throw std::runtime_error(message);
  }
  connection_->node.reset(g_dbus_node_info_new_for_xml(publication.interfaceXml, nullptr));

  // Registered before the name is claimed, so a client that sees the name appear finds the objects
  // in place.
  connection_->Register(publication.path, this, &error);
  if (error != nullptr) {
    const std::string message = error->message;
    g_clear_error(&error);
    throw std::runtime_error(message);
  }
  // Without queueing, a name held by someone else is refused rather than waited for; owned then
  // stays false and the wait below ends in the exception.
  connection_->ownership = g_bus_own_name_on_connection(
      connection_->bus.get(), publication.name, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
      +[](GDBusConnection*, const gchar*, gpointer self) { static_cast<Connection*>(self)->owned = true; }, nullptr,
      connection_.get(), nullptr);
  if (!ProgramUnderTest::RunUntil([&] { return connection_->owned; }))
    throw std::runtime_error(std::string("could not own ") + publication.name);
}

// Defined here, where Connection is complete, as unique_ptr needs in order to delete it.
StandInAwakeService::~StandInAwakeService() = default;

void StandInAwakeService::Received(GDBusMethodInvocation* invocation, const char* path, const char* method,
                                   GVariant* arguments) {
  TextPtr printed(g_variant_print(arguments, FALSE));
  // Logged before the branches, so repeated releases and unknown cookies count as calls too.
  calls_.push_back({method, printed.get()});
  const std::string name = method;
  if (name == "Inhibit" && service_ == AwakeService::Portal) {
    // The request's handle, as the portal makes it.
    const std::string request = "/org/freedesktop/portal/desktop/request/quelvo/" + std::to_string(++granted_);
    held_.insert(request);
    // The request object must exist before the reply reveals its path, since the caller may close
    // it at once.
    connection_->Register(request.c_str(), this, nullptr);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
  } else if (name == "Inhibit") {
    // Held as text, to share one set with the portal's paths: with granted_ at 1, the next call
    // holds "2" and returns 2, and UnInhibit(2) erases "2".
    held_.insert(std::to_string(++granted_));
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", granted_));
  } else if (name == "Close") {
    // Close carries no arguments, so the path replaces the printed "()" in the log.
    calls_.back().arguments = path;  // the request closed
    held_.erase(path);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else {  // UnInhibit, Uninhibit
    guint32 cookie = 0;
    g_variant_get(arguments, "(u)", &cookie);
    held_.erase(std::to_string(cookie));
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

bool StandInAwakeService::CaughtUp() const {
  std::unique_ptr<GDBusConnection, ObjectUnref> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  // The callback gets its own share of the flag, so a reply arriving after the wait has given up
  // still writes to live memory.
  auto answered = std::make_shared<bool>(false);
  // D-Bus keeps the order of messages from one sender to one receiver, so this covers calls made
  // earlier on the shared connection. With auto-start off, a name without an owner fails the call
  // instead of launching a service.
  g_dbus_connection_call(
      bus.get(), AwakeServiceName(service_), "/", "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<bool>> done(static_cast<std::shared_ptr<bool>*>(data));
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        if (reply != nullptr) g_variant_unref(reply);
        **done = true;
      },
      new std::shared_ptr<bool>(answered));
  // Answered or failed, the answer came after the earlier calls.
  return ProgramUnderTest::RunUntil([&] { return *answered; });
}
