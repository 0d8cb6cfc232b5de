/*
 * Plays the desktop side of the StatusNotifierItem protocol on a private bus connection. The
 * constructor connects, exports the watcher object, subscribes to item signals and requests the
 * well-known name last. Registrations and signals then arrive as callbacks on the main context and
 * are appended to `items_` and `signals_`, which a test reads between runs of the event loop.
 * `Read` and `Call` go the other way through `CallItem`, which keeps the loop turning until the
 * item has answered, while questions to the bus daemon simply block.
 */
#include "stand_in_status_notifier_watcher.h"

#include "platform/event_loop.h"
#include "platform/gtk/desktop/bus_handles.h"
#include "platform/gtk/glib_handles.h"

#include <chrono>
#include <optional>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using platform::gtk::GErrorPtr;
using platform::gtk::GObjectPtr;
using platform::gtk::GVariantPtr;

// Items are told apart by bus name alone: calls and the signal subscription both use the one fixed
// object path below.
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

// GDBus checks incoming calls and property reads against this description before the handlers see
// them, so the handlers need no branch for unknown names. A member added here needs handling there
// too.
constexpr const char* kWatcherDescription = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)xml";

// The lookup yields null for a missing property and for one of another type, so both read as "".
// The text is copied into the result before `value` releases it.
std::string StringProperty(GVariant* properties, const char* name) {
  GVariantPtr value(g_variant_lookup_value(properties, name, G_VARIANT_TYPE_STRING));
  return value ? g_variant_get_string(value.get(), nullptr) : "";
}

}  // namespace

// Holds what has to be undone on the bus. A constructor that throws midway still destroys this, so
// the destructor copes with a null `bus` and a zero subscription.
struct StandInStatusNotifierWatcher::Connection {
  GObjectPtr<GDBusConnection> bus;
  platform::gtk::GDBusNodeInfoPtr description;
  platform::gtk::ExportedObject object;
  guint signalSubscription = 0;

  // Unsubscribing and unexporting come first because both need the connection that is closed last.
  ~Connection() {
    if (signalSubscription != 0) g_dbus_connection_signal_unsubscribe(bus.get(), signalSubscription);
    object.Reset();
    // Closing the connection gives the watcher's name up at once.
    if (bus) g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
  }

  // Calls the bus daemon, which answers by itself.
  GVariantPtr CallBus(const char* method, GVariant* arguments) const {
    // `owned` takes the error before the throw, so it is freed during unwinding, after its message
    // has been copied into the exception. A reply returned from here is therefore never null.
    GError* error = nullptr;
    GVariantPtr reply(g_dbus_connection_call_sync(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", method, arguments, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error));
    GErrorPtr owned(error);
    if (error != nullptr) throw std::runtime_error(std::string(method) + ": " + error->message);
    return reply;
  }

  // Calls the item, which answers from this process's event loop: the loop runs meanwhile.
  GVariantPtr CallItem(const std::string& item, const char* interface, const char* method, GVariant* arguments,
                       std::string& errorMessage) const {
    // The callback writes into this local through a raw pointer, so the function must not return
    // before `done` is set.
    struct Outcome {
      bool done = false;
      GVariantPtr reply;
      std::string error;
    } outcome;
    // A synchronous call would deadlock until its time-out: the item could not answer while this
    // thread blocks. NO_AUTO_START keeps the bus from launching a service for a name that has
    // gone.
    g_dbus_connection_call(
        bus.get(), item.c_str(), kItemPath, interface, method, arguments, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
        10000, nullptr,
        +[](GObject* connection, GAsyncResult* result, gpointer data) {
          auto* outcome = static_cast<Outcome*>(data);
          GError* error = nullptr;
          // On failure the finish call returns null and sets `error`, so exactly one of `reply`
          // and `error` carries the outcome.
          outcome->reply.reset(g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error));
          GErrorPtr owned(error);
          if (error != nullptr) outcome->error = error->message;
          outcome->done = true;
        },
        &outcome);
    // The call has its own time-out, after which it is answered with an error.
    while (!outcome.done) platform::ProcessEventsUntil([&] { return outcome.done; }, 60s);
    errorMessage = outcome.error;
    // The reply is a member of a local, which a return statement does not move implicitly.
    return std::move(outcome.reply);
  }
};

StandInStatusNotifierWatcher::StandInStatusNotifierWatcher() : connection_(std::make_unique<Connection>()) {
  GError* error = nullptr;
  platform::gtk::GCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!address) {
    GErrorPtr owned(error);
    throw std::runtime_error(std::string("no session bus: ") + error->message);
  }
  // A connection of its own, not the shared one from g_bus_get: it can be closed without cutting
  // off the rest of the process. MESSAGE_BUS_CONNECTION makes GDBus say Hello to the bus, which
  // assigns the unique name.
  connection_->bus.reset(g_dbus_connection_new_for_address_sync(
      address.get(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error));
  if (!connection_->bus) {
    GErrorPtr owned(error);
    throw std::runtime_error(std::string("cannot reach the session bus: ") + error->message);
  }
  connection_->description.reset(g_dbus_node_info_new_for_xml(kWatcherDescription, nullptr));

  static const GDBusInterfaceVTable kVTable = {
      +[](GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*, const gchar* method,
          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* watcher = static_cast<StandInStatusNotifierWatcher*>(data);
        // RegisterStatusNotifierHost needs no bookkeeping, as a host is always reported as
        // present; it goes straight to the empty reply.
        if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
          const gchar* service = nullptr;
          // "&s" borrows the string from `parameters`; the copy in `item` is what outlives this
          // call. For example, "/StatusNotifierItem" sent by ":1.42" is stored as ":1.42".
          g_variant_get(parameters, "(&s)", &service);
          // An item may name itself by its object path: its bus name is then the caller's.
          const std::string item = service[0] == '/' ? sender : service;
          // Entries are only ever appended: an item that leaves the bus stays listed, and one that
          // registers twice is listed twice. `OnTheBus` tells whether it is still there.
          watcher->items_.push_back(item);
          g_dbus_connection_emit_signal(bus, nullptr, "/StatusNotifierWatcher", kWatcherName,
                                        "StatusNotifierItemRegistered", g_variant_new("(s)", item.c_str()), nullptr);
        }
        // Each invocation has to be answered once, or the caller waits for its time-out. Null
        // stands for an empty result.
        g_dbus_method_invocation_return_value(invocation, nullptr);
      },
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
          gpointer data) -> GVariant* {
        auto* watcher = static_cast<StandInStatusNotifierWatcher*>(data);
        if (g_strcmp0(property, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
        if (g_strcmp0(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
        // What remains is RegisteredStatusNotifierItems. The builder is given the array type so
        // that an empty list still makes a valid "as" value.
        GVariantBuilder items;
        g_variant_builder_init(&items, G_VARIANT_TYPE_STRING_ARRAY);
        for (const std::string& item : watcher->items_) g_variant_builder_add(&items, "s", item.c_str());
        return g_variant_builder_end(&items);
      },
      nullptr,
      {}};
  // The callbacks get `this` as their data, so the watcher must stay at one address; the class
  // forbids copying.
  const guint id = g_dbus_connection_register_object(connection_->bus.get(), "/StatusNotifierWatcher",
                                                     connection_->description->interfaces[0], &kVTable, this,
                                                     nullptr, &error);
  if (id == 0) {
    GErrorPtr owned(error);
    throw std::runtime_error(std::string("cannot export the watcher: ") + error->message);
  }
  connection_->object = platform::gtk::ExportedObject(connection_->bus.get(), id);

  // Whatever the items send, as a panel hears it.
  connection_->signalSubscription = g_dbus_connection_signal_subscribe(
      connection_->bus.get(), nullptr, kItemInterface, nullptr, kItemPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant*, gpointer data) {
        // No sender is given in the subscription, so the signals of all items land in one list, by
        // name only and without their arguments.
        static_cast<StandInStatusNotifierWatcher*>(data)->signals_.emplace_back(signal);
      },
      this, nullptr);

  // These are the bus protocol's values for "do not queue" and "primary owner". Without the flag,
  // a taken name would put this connection in a queue instead of failing outright.
  constexpr guint32 kDoNotQueue = 4;
  constexpr guint32 kPrimaryOwner = 1;
  // The name comes last: an item that reacts to its appearance already finds the object exported
  // and its signals heard.
  GVariantPtr reply = connection_->CallBus("RequestName", g_variant_new("(su)", kWatcherName, kDoNotQueue));
  guint32 answer = 0;
  g_variant_get(reply.get(), "(u)", &answer);
  if (answer != kPrimaryOwner) throw std::runtime_error("another StatusNotifierWatcher runs on the session bus");
}

StandInStatusNotifierWatcher::~StandInStatusNotifierWatcher() = default;

bool StandInStatusNotifierWatcher::OnTheBus(const std::string& item) const {
  GVariantPtr reply = connection_->CallBus("NameHasOwner", g_variant_new("(s)", item.c_str()));
  // g_variant_get stores a gboolean, which is an int; a C++ bool would be too small for it.
  gboolean owned = FALSE;
  g_variant_get(reply.get(), "(b)", &owned);
  return owned;
}

StatusNotifierItemProperties StandInStatusNotifierWatcher::Read(const std::string& item) {
  std::string error;
  GVariantPtr reply = connection_->CallItem(item, "org.freedesktop.DBus.Properties", "GetAll",
                                            g_variant_new("(s)", kItemInterface), error);
  if (!reply) throw std::runtime_error("the item's properties: " + error);
  // GetAll answers with a one-element tuple, "(a{sv})"; the dictionary is its child 0.
  GVariantPtr properties(g_variant_get_child_value(reply.get(), 0));

  StatusNotifierItemProperties read;
  read.category = StringProperty(properties.get(), "Category");
  read.id = StringProperty(properties.get(), "Id");
  read.title = StringProperty(properties.get(), "Title");
  read.status = StringProperty(properties.get(), "Status");
  // Properties that are absent or of another type leave the defaults in place. As `itemIsMenu`
  // starts out true, reading false means that the item really sent false.
  if (GVariantPtr isMenu{g_variant_lookup_value(properties.get(), "ItemIsMenu", G_VARIANT_TYPE_BOOLEAN)})
    read.itemIsMenu = g_variant_get_boolean(isMenu.get());
  if (GVariantPtr menu{g_variant_lookup_value(properties.get(), "Menu", G_VARIANT_TYPE_OBJECT_PATH)})
    read.menu = g_variant_get_string(menu.get(), nullptr);
  // The tooltip's fields are icon name, pixmaps, title and text, so the title is child 2.
  if (GVariantPtr toolTip{g_variant_lookup_value(properties.get(), "ToolTip", G_VARIANT_TYPE("(sa(iiay)ss)"))}) {
    GVariantPtr title(g_variant_get_child_value(toolTip.get(), 2));
    read.toolTipTitle = g_variant_get_string(title.get(), nullptr);
  }
  if (GVariantPtr pixmaps{g_variant_lookup_value(properties.get(), "IconPixmap", G_VARIANT_TYPE("a(iiay)"))}) {
    for (gsize i = 0; i < g_variant_n_children(pixmaps.get()); ++i) {
      GVariantPtr pixmap(g_variant_get_child_value(pixmaps.get(), i));
      StatusNotifierItemProperties::Pixmap seen;
      g_variant_get_child(pixmap.get(), 0, "i", &seen.width);
      g_variant_get_child(pixmap.get(), 1, "i", &seen.height);
      GVariantPtr bytes(g_variant_get_child_value(pixmap.get(), 2));
      // Only the amount of pixel data is kept: a 16 x 16 ARGB picture counts 16 * 16 * 4 = 1024
      // bytes.
      seen.bytes = g_variant_n_children(bytes.get());
      read.pixmaps.push_back(seen);
    }
  }
  return read;
}

std::string StandInStatusNotifierWatcher::Call(const std::string& item, const char* method, GVariant* arguments) {
  std::string error;
  // The reply's contents are dropped; success shows only as an empty message.
  connection_->CallItem(item, kItemInterface, method, arguments, error);
  return error;
}
