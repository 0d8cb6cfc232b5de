#include "platform/gtk/desktop/idle_inhibitor.h"

#include "platform/gtk/desktop/bus_handles.h"
#include "platform/gtk/glib_handles.h"
#include "platform/idle_inhibition.h"

#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace platform::gtk {
namespace {

constexpr char kScreenSaverName[] = "org.freedesktop.ScreenSaver";
constexpr char kScreenSaverPath[] = "/org/freedesktop/ScreenSaver";
constexpr char kSessionManagerName[] = "org.gnome.SessionManager";
constexpr char kSessionManagerPath[] = "/org/gnome/SessionManager";
constexpr char kPortalName[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kPortalInhibit[] = "org.freedesktop.portal.Inhibit";
// What the desktop shows of the inhibition (GNOME lists it when the user logs out).
constexpr char kReason[] = "Reproduciendo un vídeo";
// Only idle: the user may still log out, switch users or suspend as they choose.
constexpr guint32 kInhibitIdle = 8;

// Watches `name` on `bus`: `owned` learns whether it has an owner, soon after, and at each change,
// until the watch goes.
WatchedBusName WatchName(GDBusConnection* bus, const char* name, std::function<void(bool)> owned) {
  return WatchedBusName(g_bus_watch_name_on_connection(
      bus, name, G_BUS_NAME_WATCHER_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar*, gpointer owned) {
        (*static_cast<std::function<void(bool)>*>(owned))(true);
      },
      +[](GDBusConnection*, const gchar*, gpointer owned) { (*static_cast<std::function<void(bool)>*>(owned))(false); },
      new std::function<void(bool)>(std::move(owned)),
      +[](gpointer owned) { delete static_cast<std::function<void(bool)>*>(owned); }));
}

}  // namespace

// What the inhibitor knows of the desktop, asked of it and holds. It outlives the inhibitor while
// a call is being answered, so that an inhibition granted late is lifted still.
struct IdleInhibitor::Desktop : std::enable_shared_from_this<IdleInhibitor::Desktop> {
  EngineIdleRequests engine = EngineIdleRequests::ReachNoDesktop;
  GObjectPtr<GDBusConnection> bus;
  // Who listens, once known.
  std::optional<bool> screenSaver;
  std::optional<bool> sessionManager;
  std::optional<bool> portal;
  WatchedBusName screenSaverWatch;
  WatchedBusName sessionManagerWatch;
  IdleInhibitionRequests requests;
  // Asked for before the listeners were known: asked once they are.
  bool askWhenKnown = false;
  std::uint32_t x11Window = 0;
  // The inhibition held: a cookie, or the portal's request.
  IdleInhibitionWay heldWay = IdleInhibitionWay::None;
  guint32 cookie = 0;
  std::string portalRequest;

  // Calls held back for the pace are made when due.
  SourceId due;

  void Take(IdleInhibitionRequests::Step step) {
    if (step == IdleInhibitionRequests::Step::Ask) Ask();
    if (step == IdleInhibitionRequests::Step::Lift) Lift();
    WaitForTheNextStep();
  }
  void WaitForTheNextStep();
  void ListenersKnown() {
    if (askWhenKnown && screenSaver && sessionManager && portal) {
      askWhenKnown = false;
      Ask();
    }
  }
  // A call on the bus that keeps this record until it is answered.
  template <typename Answer>
  void CallKeeping(const char* name, const char* path, const char* interface, const char* method, GVariant* arguments,
                   const GVariantType* replyType, Answer answer) {
    struct Call {
      std::shared_ptr<Desktop> desktop;
      Answer answer;
    };
    g_dbus_connection_call(
        bus.get(), name, path, interface, method, arguments, replyType, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        +[](GObject*, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Call> call(static_cast<Call*>(data));
          call->answer(*call->desktop, result);
        },
        new Call{shared_from_this(), std::move(answer)});
  }
  void Listen();
  void Ask();
  void Answer(GAsyncResult* result, IdleInhibitionWay way);
  void Lift();
};

void IdleInhibitor::Desktop::WaitForTheNextStep() {
  due.Remove();
  const auto next = requests.NextDue();
  if (!next) return;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - IdleInhibitionRequests::Clock::now());
  due = SourceId(g_timeout_add(
      static_cast<guint>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)),
      +[](gpointer self) {
        auto* desktop = static_cast<Desktop*>(self);
        desktop->due.Release();
        desktop->Take(desktop->requests.Due(IdleInhibitionRequests::Clock::now()));
        return G_SOURCE_REMOVE;
      },
      this));
}

void IdleInhibitor::Desktop::Listen() {
  // The watches go with this record: their calls find it.
  screenSaverWatch = WatchName(bus.get(), kScreenSaverName, [this](bool owned) {
    screenSaver = owned;
    ListenersKnown();
  });
  sessionManagerWatch = WatchName(bus.get(), kSessionManagerName, [this](bool owned) {
    sessionManager = owned;
    ListenersKnown();
  });
  // The portal answers for its Inhibit interface where one of its back ends offers it; asking
  // starts the portal where the bus starts it on demand, as the engine's call would.
  CallKeeping(kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
              g_variant_new("(ss)", kPortalInhibit, "version"), G_VARIANT_TYPE("(v)"),
              [](Desktop& desktop, GAsyncResult* result) {
                desktop.portal = FinishCall(desktop.bus.get(), result) != nullptr;
                desktop.ListenersKnown();
              });
}

void IdleInhibitor::Desktop::Ask() {
  if (!bus) {
    Take(requests.Answered(false, IdleInhibitionRequests::Clock::now()));
    return;
  }
  if (!screenSaver || !sessionManager || !portal) {
    askWhenKnown = true;
    return;
  }
  const IdleInhibitionWay way = ChooseIdleInhibitionWay(engine, {*screenSaver, *sessionManager, *portal});
  const char* application = g_get_prgname() != nullptr ? g_get_prgname() : "quelvo-player";
  const auto answer = [way](Desktop& desktop, GAsyncResult* result) { desktop.Answer(result, way); };
  switch (way) {
    case IdleInhibitionWay::None:
      // The engine keeps the desktop awake itself, or nobody listens.
      Take(requests.Answered(false, IdleInhibitionRequests::Clock::now()));
      return;
    case IdleInhibitionWay::SessionManager:
      CallKeeping(kSessionManagerName, kSessionManagerPath, kSessionManagerName, "Inhibit",
                  g_variant_new("(susu)", application, x11Window, kReason, kInhibitIdle), G_VARIANT_TYPE("(u)"),
                  answer);
      return;
    case IdleInhibitionWay::ScreenSaver:
      CallKeeping(kScreenSaverName, kScreenSaverPath, kScreenSaverName, "Inhibit",
                  g_variant_new("(ss)", application, kReason), G_VARIANT_TYPE("(u)"), answer);
      return;
    case IdleInhibitionWay::Portal: {
      GCharPtr window(x11Window != 0 ? g_strdup_printf("x11:%x", x11Window) : g_strdup(""));
      GVariantBuilder options;
      g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
      g_variant_builder_add(&options, "{sv}", "reason", g_variant_new_string(kReason));
      CallKeeping(kPortalName, kPortalPath, kPortalInhibit, "Inhibit",
                  g_variant_new("(sua{sv})", window.get(), kInhibitIdle, &options), G_VARIANT_TYPE("(o)"), answer);
      return;
    }
  }
}

void IdleInhibitor::Desktop::Answer(GAsyncResult* result, IdleInhibitionWay way) {
  const GVariantPtr reply = FinishCall(bus.get(), result);
  // Refused, or the listener has gone: the desktop keeps its own idle rules.
  if (!reply) {
    Take(requests.Answered(false, IdleInhibitionRequests::Clock::now()));
    return;
  }
  heldWay = way;
  if (way == IdleInhibitionWay::Portal) {
    const char* request = nullptr;
    g_variant_get(reply.get(), "(&o)", &request);
    portalRequest = request;
  } else {
    g_variant_get(reply.get(), "(u)", &cookie);
  }
  Take(requests.Answered(true, IdleInhibitionRequests::Clock::now()));
}

void IdleInhibitor::Desktop::Lift() {
  const auto send = [&](const char* name, const char* path, const char* interface, const char* method,
                        GVariant* arguments) {
    // Answered, though nothing is to be done with the answer: a call that expects none was seen
    // to get lost when the program went on to end at once.
    g_dbus_connection_call(
        bus.get(), name, path, interface, method, arguments, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer) { FinishCall(G_DBUS_CONNECTION(source), result); },
        nullptr);
  };
  switch (std::exchange(heldWay, IdleInhibitionWay::None)) {
    case IdleInhibitionWay::None:
      return;
    case IdleInhibitionWay::SessionManager:
      send(kSessionManagerName, kSessionManagerPath, kSessionManagerName, "Uninhibit", g_variant_new("(u)", cookie));
      return;
    case IdleInhibitionWay::ScreenSaver:
      send(kScreenSaverName, kScreenSaverPath, kScreenSaverName, "UnInhibit", g_variant_new("(u)", cookie));
      return;
    case IdleInhibitionWay::Portal:
      send(kPortalName, portalRequest.c_str(), "org.freedesktop.portal.Request", "Close", nullptr);
      return;
  }
}

IdleInhibitor::IdleInhibitor(EngineIdleRequests engine) : desktop_(std::make_shared<Desktop>()) {
  desktop_->engine = engine;
  desktop_->bus.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (desktop_->bus) desktop_->Listen();
}

IdleInhibitor::~IdleInhibitor() {
  desktop_->askWhenKnown = false;
  desktop_->Take(desktop_->requests.Release());
  // Written out now: the program may be ending, and its loop with it.
  if (desktop_->bus) g_dbus_connection_flush_sync(desktop_->bus.get(), nullptr, nullptr);
}

void IdleInhibitor::KeepAwake(bool awake, std::uint32_t x11Window) {
  desktop_->x11Window = x11Window;
  desktop_->Take(desktop_->requests.Want(awake, IdleInhibitionRequests::Clock::now()));
}

}  // namespace platform::gtk
