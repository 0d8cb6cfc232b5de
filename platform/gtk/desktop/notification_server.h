#pragma once

// The desktop's notification server (org.freedesktop.Notifications).

#include "platform/gtk/glib_handles.h"

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::gtk {

// Whether a notification server runs on the session bus, or the bus can start one. Asked first,
// so that a desktop without one is known at once instead of after the bus's time-out. Blocks:
// for the program's own balloons only.
bool NotificationServerAvailable();

// Sets libnotify up once, with the application title as the name the notifications come from.
void InitializeNotifications();

// What the server says it can do: read markup in the body; offer actions (a click on the
// notification invokes its "default" action). Blocks: for the program's own balloons only.
bool ServerReadsMarkup();
bool ServerOffersActions();

// What a server says it can do, asked once of each process that owns the server's name.
struct NotificationServerCapabilities {
  bool readsMarkup = false;
  bool offersActions = false;
};

// A notification as sent to the server.
struct NotificationRequest {
  std::uint32_t replaces = 0;  // the server's id of the notification this one takes the place of
  std::string summary;
  std::string body;
  std::string iconFile;            // empty: none
  GVariantPtr image;               // the "image-data" hint's value, or null
  std::string desktopEntry;        // empty: none
  bool defaultAction = false;      // a click runs the "default" action
  std::string defaultActionLabel;
};

// The session bus's notification server, reached without ever waiting for it: every call
// returns at once and its answer arrives later in the event loop, so that a server that is slow
// or holds its answers never holds the program. Callbacks never run after this object is gone;
// the calls already sent still reach the server.
class NotificationServerConnection {
 public:
  struct Events {
    std::function<void(std::uint32_t id)> closed;
    std::function<void(std::uint32_t id, const std::string& action)> actionInvoked;
    std::function<void(std::uint32_t id, const std::string& token)> activationToken;
  };

  explicit NotificationServerConnection(Events events);
  ~NotificationServerConnection();
  NotificationServerConnection(const NotificationServerConnection&) = delete;
  NotificationServerConnection& operator=(const NotificationServerConnection&) = delete;

  // False once it is known that no server runs and the bus cannot start one.
  bool MayReachAServer() const;

  // `ready` runs with the server's capabilities once they are known (at once when they are).
  void WhenCapabilitiesKnown(std::function<void(const NotificationServerCapabilities&)> ready);

  // `answered` gets the server's id for the notification, or 0 when the server refused it.
  void Notify(const NotificationRequest& request, std::function<void(std::uint32_t id)> answered);
  void Close(std::uint32_t id);

 private:
  struct Watch;
  void OwnerAppeared(const char* owner);
  void OwnerVanished();
  void AskCapabilities();
  void CapabilitiesAnswered(GVariant* reply, std::uint64_t ownerGeneration);
  void Signal(const char* sender, const char* signal, GVariant* parameters);

  Events events_;
  GObjectPtr<GDBusConnection> bus_;
  GObjectPtr<GCancellable> cancellable_;
  guint nameWatch_ = 0;
  guint signalSubscription_ = 0;
  bool ownerKnown_ = false;  // the watch has answered
  std::string owner_;        // the unique name of the server's process; empty: none runs
  bool activatableKnown_ = false;
  bool activatable_ = false;
  std::uint64_t ownerGeneration_ = 0;
  bool capabilitiesAsked_ = false;
  bool capabilitiesKnown_ = false;
  NotificationServerCapabilities capabilities_;
  std::vector<std::function<void(const NotificationServerCapabilities&)>> waitingForCapabilities_;
};

}  // namespace platform::gtk
