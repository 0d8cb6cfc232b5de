/*
 * Reaches the desktop's notification server over the session bus in two ways: free functions that
 * block for their answer, and a connection object whose method calls are answered through the main
 * loop. The connection follows which process owns the server's name, asks it for its capabilities
 * when somebody wants them, sends notifications and passes that process's signals on to its
 * events. A generation number, raised when the owner changes, tells whether a capabilities answer
 * still describes the present server. Destroying the connection cancels the calls it awaits, and
 * their callbacks then leave it untouched.
 */
#include "platform/gtk/desktop/notification_server.h"

#include "platform/gtk/glib_handles.h"

#include <gio/gio.h>
#include <libnotify/notify.h>

#include <cstring>
#include <utility>

namespace platform::gtk {
namespace {

// Blocks until the bus answers or the default time-out (-1) ends. A failed call gives null and its
// error is not kept; floating `arguments` are consumed by the call.
GVariantPtr CallBus(GDBusConnection* bus, const char* method, GVariant* arguments, const GVariantType* replyType) {
  return GVariantPtr(g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", method, arguments, replyType,
                                                 G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
}

// libnotify hands over both the list and its strings, so the loop has no early return: everything
// is freed below on the one way out. An empty list, as after a failed query, gives false.
bool ServerHasCapability(const char* capability) {
  GList* capabilities = notify_get_server_caps();
  bool found = false;
  for (GList* item = capabilities; item != nullptr; item = item->next)
    if (std::strcmp(static_cast<const char*>(item->data), capability) == 0) found = true;
  g_list_free_full(capabilities, g_free);
  return found;
}

}  // namespace

// True when a process owns the name now, or when the bus could start one on demand; the second
// case does not prove that the server will start. A failed NameHasOwner counts as no owner and
// falls through to the list of startable names.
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


namespace {

constexpr const char* kServerName = "org.freedesktop.Notifications";
constexpr const char* kServerPath = "/org/freedesktop/Notifications";
constexpr const char* kServerInterface = "org.freedesktop.Notifications";

// An answer awaited from the bus; what it carries is dropped unseen once the connection is gone
// (the call is cancelled then).
template <typename Answered>
struct Awaited {
  // A raw pointer, which does not keep the connection alive: a callback must test for cancellation
  // before it follows it.
  NotificationServerConnection* connection;
  Answered answered;
};

// The reply, or null when the call failed; `cancelled` says whether it ended by the cancellation.
GVariantPtr Finish(GObject* bus, GAsyncResult* result, bool& cancelled) {
  // The call sets `error` or returns a reply, not both. `owned` frees the error at return, after
  // `cancelled` has been read from it.
  GError* error = nullptr;
  GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
  GErrorPtr owned(error);
  cancelled = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  return reply;
}

}  // namespace

// Finds the bus, then starts the name watch, the signal subscription and the question about
// startable names. Their answers arrive later through the main loop, so until then the owner and
// the startable state are unknown.
NotificationServerConnection::NotificationServerConnection(Events events)
    : events_(std::move(events)), cancellable_(g_cancellable_new()) {
  // The program holds the session bus from its start (its single-instance registration): this
  // finds the open connection.
  bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  // Without a bus nothing will ever answer, so both questions count as settled here: no owner, not
  // startable.
  if (!bus_) {
    ownerKnown_ = activatableKnown_ = true;
    return;
  }
  nameWatch_ = g_bus_watch_name_on_connection(
      bus_.get(), kServerName, G_BUS_NAME_WATCHER_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar* owner, gpointer self) {
        static_cast<NotificationServerConnection*>(self)->OwnerAppeared(owner);
      },
      +[](GDBusConnection*, const gchar*, gpointer self) { static_cast<NotificationServerConnection*>(self)->OwnerVanished(); },
      this, nullptr);
  // The sender is left open because the owner is not known yet and may change; Signal compares it
  // with the present owner instead.
  signalSubscription_ = g_dbus_connection_signal_subscribe(
      bus_.get(), nullptr, kServerInterface, nullptr, kServerPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      +[](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* signal, GVariant* parameters,
          gpointer self) { static_cast<NotificationServerConnection*>(self)->Signal(sender, signal, parameters); },
      this, nullptr);
  // This answer needs no extra data, so the payload is a 0 that is not read.
  auto awaited = std::make_unique<Awaited<int>>(Awaited<int>{this, 0});
  g_dbus_connection_call(
      bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListActivatableNames",
      nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(),
      +[](GObject* bus, GAsyncResult* result, gpointer data) {
        // Takes back the record given up by release(). The callback also runs for a cancelled
        // call, so the record is freed on each path.
        std::unique_ptr<Awaited<int>> awaited(static_cast<Awaited<int>*>(data));
        bool cancelled = false;
        GVariantPtr reply = Finish(bus, result, cancelled);
        if (cancelled) return;
        NotificationServerConnection& self = *awaited->connection;
        // Set before the reply is checked: a failed call settles the question too, as not
        // startable.
        self.activatableKnown_ = true;
        if (!reply) return;
        GVariantPtr names(g_variant_get_child_value(reply.get(), 0));
        for (gsize i = 0; i < g_variant_n_children(names.get()); ++i) {
          GVariantPtr name(g_variant_get_child_value(names.get(), i));
          if (std::strcmp(g_variant_get_string(name.get(), nullptr), kServerName) == 0) self.activatable_ = true;
        }
      },
      awaited.release());
}

// The watch and the subscription hold a plain `this`, so both must end here. Callbacks of
// cancelled calls may still run after the destructor; they see the cancellation and return before
// using the connection.
NotificationServerConnection::~NotificationServerConnection() {
  g_cancellable_cancel(cancellable_.get());
  if (signalSubscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), signalSubscription_);
  if (nameWatch_ != 0) g_bus_unwatch_name(nameWatch_);
}

// False needs proof: no bus, or both answers in with no owner and nothing to start. With no owner
// but the startable names still outstanding it is true, and turns false once the list arrives
// without the name.
bool NotificationServerConnection::MayReachAServer() const {
  if (!bus_) return false;
  return !(ownerKnown_ && owner_.empty() && activatableKnown_ && !activatable_);
}

// Keeps the generation on the watch's first answer, so a question sent earlier stays valid. Asked
// at generation 0, with the first owner :1.5 reported, the reply still matches; if :1.9 then takes
// over, the generation becomes 1 and a reply tagged 0 no longer settles the capabilities.
void NotificationServerConnection::OwnerAppeared(const char* owner) {
  // The watch's first answer names the process that the questions already sent reach.
  const bool firstAnswer = !std::exchange(ownerKnown_, true);
  if (owner_ == owner) return;
  owner_ = owner;
  if (firstAnswer) return;
  // Another process serves now: what it can do is asked again.
  ++ownerGeneration_;
  capabilitiesKnown_ = false;
  // Asks at once only if somebody has shown interest; otherwise the next WhenCapabilitiesKnown
  // does it.
  if (capabilitiesAsked_ || !waitingForCapabilities_.empty()) AskCapabilities();
}

// Clearing capabilitiesAsked_ lets the next WhenCapabilitiesKnown ask again, which may start a
// server. Callers already waiting stay queued until the pending call is answered or fails.
void NotificationServerConnection::OwnerVanished() {
  ownerKnown_ = true;
  if (owner_.empty()) return;
  owner_.clear();
  ++ownerGeneration_;
  capabilitiesKnown_ = false;
  capabilitiesAsked_ = false;
}

// Runs `ready` before returning when the answer is known or there is no bus, otherwise later from
// the main loop. Callers that arrive while a question is pending share its answer.
void NotificationServerConnection::WhenCapabilitiesKnown(
    std::function<void(const NotificationServerCapabilities&)> ready) {
  if (capabilitiesKnown_) {
    ready(capabilities_);
    return;
  }
  waitingForCapabilities_.push_back(std::move(ready));
  if (!capabilitiesAsked_) AskCapabilities();
}

void NotificationServerConnection::AskCapabilities() {
  capabilitiesAsked_ = true;
  if (!bus_) {
    CapabilitiesAnswered(nullptr, ownerGeneration_);
    return;
  }
  using Generation = std::uint64_t;
  // The generation travels with the question, to be compared with the current one when the reply
  // comes.
  auto awaited = std::make_unique<Awaited<Generation>>(Awaited<Generation>{this, ownerGeneration_});
  // The well-known name: the bus starts a server that can be started.
  g_dbus_connection_call(
      bus_.get(), kServerName, kServerPath, kServerInterface, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
      G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(),
      +[](GObject* bus, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Awaited<Generation>> awaited(static_cast<Awaited<Generation>*>(data));
        bool cancelled = false;
        GVariantPtr reply = Finish(bus, result, cancelled);
        if (!cancelled) awaited->connection->CapabilitiesAnswered(reply.get(), awaited->answered);
      },
      awaited.release());
}

void NotificationServerConnection::CapabilitiesAnswered(GVariant* reply, std::uint64_t ownerGeneration) {
  // Starts from nothing, so a null reply leaves both capabilities false.
  capabilities_ = {};
  if (reply != nullptr) {
    GVariantPtr names(g_variant_get_child_value(reply, 0));
    for (gsize i = 0; i < g_variant_n_children(names.get()); ++i) {
      GVariantPtr name(g_variant_get_child_value(names.get(), i));
      const char* capability = g_variant_get_string(name.get(), nullptr);
      if (std::strcmp(capability, "body-markup") == 0) capabilities_.readsMarkup = true;
      if (std::strcmp(capability, "actions") == 0) capabilities_.offersActions = true;
    }
  }
  // Known for the server that answered; a server that failed to answer is taken to read plain
  // text without actions, and is asked again once another owns the name.
  capabilitiesKnown_ = ownerGeneration == ownerGeneration_;
  // The queue is emptied before the callbacks run, since one of them may call
  // WhenCapabilitiesKnown and add to it. Those waiting are served even by an answer of an older
  // generation, which is just not remembered as known.
  auto waiting = std::exchange(waitingForCapabilities_, {});
  for (auto& ready : waiting) ready(capabilities_);
}

// `answered` gets the server's id, or 0 when the call failed. Without a bus it runs before Notify
// returns; if the connection goes first, it does not run at all.
void NotificationServerConnection::Notify(const NotificationRequest& request,
                                          std::function<void(std::uint32_t id)> answered) {
  if (!bus_) {
    answered(0);
    return;
  }
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  if (request.defaultAction) {
    // Actions travel as a flat list of pairs, key then label; "default" is the key for activating
    // the notification itself.
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", request.defaultActionLabel.c_str());
  }
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  if (!request.desktopEntry.empty())
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(request.desktopEntry.c_str()));
  if (request.image) g_variant_builder_add(&hints, "{sv}", "image-data", request.image.get());
  const char* application = g_get_application_name();
  // The values follow the type string in order, and both builders are used up here. The closing -1
  // leaves the time-out to the server.
  GVariant* arguments = g_variant_new("(susssasa{sv}i)", application != nullptr ? application : "", request.replaces,
                                      request.iconFile.c_str(), request.summary.c_str(), request.body.c_str(), &actions,
                                      &hints, -1);
  using Answered = std::function<void(std::uint32_t)>;
  auto awaited = std::make_unique<Awaited<Answered>>(Awaited<Answered>{this, std::move(answered)});
  g_dbus_connection_call(
      bus_.get(), kServerName, kServerPath, kServerInterface, "Notify", arguments, G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(),
      +[](GObject* bus, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Awaited<Answered>> awaited(static_cast<Awaited<Answered>*>(data));
        bool cancelled = false;
        GVariantPtr reply = Finish(bus, result, cancelled);
        if (cancelled) return;
        guint32 id = 0;
        if (reply) g_variant_get(reply.get(), "(u)", &id);
        awaited->answered(id);
      },
      awaited.release());
}

// Sent and not awaited: a notification the server closed already needs nothing more.
void NotificationServerConnection::Close(std::uint32_t id) {
  // 0 is what Notify reports for a failure, so there is nothing to close. The no-auto-start flag
  // below keeps the bus from starting a server just for this.
  if (!bus_ || id == 0) return;
  g_dbus_connection_call(bus_.get(), kServerName, kServerPath, kServerInterface, "CloseNotification",
                         g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr,
                         nullptr);
}

// Only the server's own process speaks for it.
void NotificationServerConnection::Signal(const char* sender, const char* signal, GVariant* parameters) {
  // Signals carry the sender's unique bus name, which is also what the watch stored in owner_.
  // While no owner is known, signals are dropped.
  if (owner_.empty() || sender == nullptr || owner_ != sender) return;
  guint32 id = 0;
  const char* text = nullptr;
  // The type is checked first because g_variant_get requires a value that matches its format.
  if (std::strcmp(signal, "NotificationClosed") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    // Unpacked only because the format needs a place for it; the event gets the id alone.
    guint32 reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    if (events_.closed) events_.closed(id);
  } else if (std::strcmp(signal, "ActionInvoked") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    // "&s" borrows the string from `parameters`: `text` is valid during this call, and a receiver
    // that keeps it must copy it.
    g_variant_get(parameters, "(u&s)", &id, &text);
    if (events_.actionInvoked) events_.actionInvoked(id, text);
  } else if (std::strcmp(signal, "ActivationToken") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    g_variant_get(parameters, "(u&s)", &id, &text);
    if (events_.activationToken) events_.activationToken(id, text);
  }
}

}  // namespace platform::gtk
