/*
 * Answers desktop notification calls in a thread with its own main context and bus connection, so
 * it does not depend on the test's event loop. The constructor starts the thread; Run() registers
 * the object, asks for the name and loops, and Call() records each Notify and then holds or
 * answers it. What the two threads share lies in State, under its mutex. Release() and the
 * destructor pass their work to the server's context instead of doing it in the caller's thread.
 */
#include "stand_in_notification_server.h"

#include <gio/gio.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>

namespace {

// GDBus checks the arguments of a call against this description before Call() gets it, so the
// types read there must agree with the ones here.
constexpr char kInterface[] = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/><arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

}  // namespace

// The mutex guards the members from `serving` to `lastId`. The context and the loop exist before
// the thread starts and are not replaced afterwards.
struct StandInNotificationServer::State {
  mutable std::mutex mutex;
  bool serving = false;
  bool holding = true;
  std::vector<Received> calls;
  std::vector<std::pair<GDBusMethodInvocation*, std::uint32_t>> held;  // each owned until answered
  std::set<std::uint32_t> shown;
  std::size_t mostShown = 0;
  // Raised before use, so the first id is 1; 0 is left to mean "replaces nothing".
  std::uint32_t lastId = 0;

  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  std::thread thread;

  ~State() {
    // Answering a call would have used up its reference; those still held are dropped here without
    // an answer.
    for (auto& [invocation, id] : held) g_object_unref(invocation);
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }

  void Run() {
    // GDBus delivers method calls and the name callback to the context that is the thread's
    // default at registration. Without this push they would go to the global default context.
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    // A private connection rather than the shared one of g_bus_get_sync. The message bus flag
    // makes GIO send the Hello that a bus expects first.
    GDBusConnection* bus =
        address == nullptr ? nullptr
                           : g_dbus_connection_new_for_address_sync(
                                 address,
                                 static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                 nullptr, nullptr, &error);
    g_free(address);
    if (error != nullptr) g_error_free(error);
    guint registration = 0;
    guint ownership = 0;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    // Without a bus the loop below still runs: Serving() stays false and the destructor can end
    // the thread in the same way.
    if (bus != nullptr) {
      static const GDBusInterfaceVTable vtable = {
          +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
              GDBusMethodInvocation* invocation, gpointer self) {
            static_cast<State*>(self)->Call(method, parameters, invocation);
          },
          nullptr, nullptr, {}};
      // Registered before the name is requested, so whoever finds the name also finds the object.
      registration = g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0],
                                                       &vtable, this, nullptr, nullptr);
      // With this flag the request does not queue behind a present owner; `serving` then stays
      // false.
      ownership = g_bus_own_name_on_connection(
          bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
          +[](GDBusConnection*, const gchar*, gpointer self) {
            auto* state = static_cast<State*>(self);
            std::lock_guard lock(state->mutex);
            state->serving = true;
          },
          nullptr, this, nullptr);
    }
    g_main_loop_run(loop);
    if (ownership != 0) g_bus_unown_name(ownership);
    if (registration != 0) g_dbus_connection_unregister_object(bus, registration);
    g_dbus_node_info_unref(node);
    if (bus != nullptr) {
      // Answers may still be waiting to be written, so they are sent before the reference to the
      // connection is given up.
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_main_context_pop_thread_default(context);
  }

  // Runs in the server's thread and takes over the reference to `invocation`: returning a value
  // uses it up, and a held call keeps it in `held`.
  void Call(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation) {
    std::lock_guard lock(mutex);
    if (g_str_equal(method, "GetCapabilities")) {
      const char* capabilities[] = {"body", "actions", nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
    } else if (g_str_equal(method, "GetServerInformation")) {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "stand-in", "tests", "1", "1.2"));
    } else if (g_str_equal(method, "CloseNotification")) {
      guint32 id = 0;
      g_variant_get(parameters, "(u)", &id);
      shown.erase(id);
      g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (g_str_equal(method, "Notify")) {
      Received received;
      const char* summary = nullptr;
      const char* body = nullptr;
      g_variant_get_child(parameters, 1, "u", &received.replaces);
      g_variant_get_child(parameters, 3, "&s", &summary);
      g_variant_get_child(parameters, 4, "&s", &body);
      // "&s" lends pointers into `parameters`, so the texts are copied before the call ends.
      received.summary = summary;
      received.body = body;
      // An id is kept only while it is still shown. With ids 1 and 2 shown, replacing 2 gives 2
      // again; after 2 was closed, the same request gives 3.
      const std::uint32_t id = received.replaces != 0 && shown.contains(received.replaces) ? received.replaces : ++lastId;
      calls.push_back(std::move(received));
      // A notification counts as shown from its call on, even while its answer is held.
      shown.insert(id);
      mostShown = std::max(mostShown, shown.size());
      if (holding)
        held.emplace_back(invocation, id);  // answered later, or dropped unanswered
      else
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    }
  }
};

StandInNotificationServer::StandInNotificationServer() : state_(std::make_shared<State>()) {
  // The thread has a plain pointer and does not keep State alive; the destructor's join makes that
  // enough.
  state_->thread = std::thread([state = state_.get()] { state->Run(); });
}

StandInNotificationServer::~StandInNotificationServer() {
  // Queued in the server's context, so the quit takes effect inside the running loop. A quit made
  // before g_main_loop_run would be lost, and the join would not return.
  g_main_context_invoke(
      state_->context,
      +[](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      state_->loop);
  state_->thread.join();
}

bool StandInNotificationServer::Serving() const {
  std::lock_guard lock(state_->mutex);
  return state_->serving;
}

std::vector<StandInNotificationServer::Received> StandInNotificationServer::Calls() const {
  std::lock_guard lock(state_->mutex);
  return state_->calls;
}

std::size_t StandInNotificationServer::Held() const {
  std::lock_guard lock(state_->mutex);
  return state_->held.size();
}

std::size_t StandInNotificationServer::MostShownAtOnce() const {
  std::lock_guard lock(state_->mutex);
  return state_->mostShown;
}

void StandInNotificationServer::Release() {
  g_main_context_invoke(
      state_->context,
      +[](gpointer data) -> gboolean {
        auto* state = static_cast<State*>(data);
        std::lock_guard lock(state->mutex);
        // Changed under the same lock that answers the held calls, so no Notify can come between
        // and stay held. Release() itself does not wait for this.
        state->holding = false;
        for (auto& [invocation, id] : state->held)
          g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));  // takes the reference
        state->held.clear();
        return G_SOURCE_REMOVE;
      },
      state_.get());
}
