#pragma once

#include "platform/engine_media_players.h"
#include "platform/gtk/browser/page_media_bus.h"
#include "platform/gtk/desktop/bus_handles.h"

#include <gio/gio.h>

#include <map>
#include <memory>
#include <string>

namespace platform::gtk {

// The page's media player, as the desktop's media controls and media keys see it: a player of
// the program's (its desktop entry, so the desktop shows the program's name and icon; raising it
// brings the program's window forward) on the desktop's session bus while the engine has a player
// for a page on the program's own bus. Everything else — the page's media session metadata, its
// playback state, play, pause, next, previous, seek — is the engine's player's, passed through
// both ways. Of several engine players the one that plays is shown (EngineMediaPlayers); what a
// page gives of its metadata reaches the desktop bounded (texts cut, artwork addresses the
// desktop may fetch only).
class DesktopMediaPlayer {
 public:
  explicit DesktopMediaPlayer(PageMediaBus& bus);
  ~DesktopMediaPlayer();
  DesktopMediaPlayer(const DesktopMediaPlayer&) = delete;
  DesktopMediaPlayer& operator=(const DesktopMediaPlayer&) = delete;

 private:
  void EnginePlayerChanged(const char* name, const char* owner);
  void FollowTheShownPlayer();
  void AnnounceTheShownPlayer();
  void EngineBusClosed();
  void PassSignal(const char* sender, const char* interfaceName, const char* signalName, GVariant* parameters);
  void Publish();
  void Withdraw();
  void HandleCall(const char* interfaceName, const char* methodName, GVariant* parameters,
                  GDBusMethodInvocation* invocation);
  void PassCall(const char* interfaceName, const char* methodName, GVariant* parameters,
                GDBusMethodInvocation* invocation);

  // What the engine's player last announced of its player's properties (PropertiesChanged), by
  // name. The engine may answer a reading from a state older than its last announcement (a
  // desktop that reads the player as playback starts would keep "Stopped" for the whole play):
  // announced values take the place of those answered. Shared with the readings under way.
  using Announced = std::map<std::string, GVariantPtr>;

  PageMediaBus& bus_;
  GDBusNodeInfoPtr interfaces_;
  // The engine's players by name: their owners on the program's bus, what each announced.
  struct EnginePlayer {
    std::string owner;
    std::shared_ptr<Announced> announced = std::make_shared<Announced>();
  };
  std::map<std::string, EnginePlayer, std::less<>> enginePlayers_;
  platform::EngineMediaPlayers choice_;
  // The name of the engine's player the program's player shows; empty while none.
  std::string shown_;
  // The program's player on the desktop's bus.
  ExportedObject root_;
  ExportedObject player_;
  OwnedBusName name_;
  // Last, so gone first: no signal arrives once the rest has begun to go.
  SignalSubscription enginePlayerNames_;
  SignalSubscription engineSignals_;
  gulong busClosed_ = 0;
};

}  // namespace platform::gtk
