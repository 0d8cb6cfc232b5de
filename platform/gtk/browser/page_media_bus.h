#pragma once

#include "platform/gtk/desktop/desktop_bus.h"
#include "platform/gtk/glib_handles.h"

#include <gio/gio.h>

#include <memory>
#include <string>

namespace platform::gtk {

// A message bus of the program's own for the engine's processes. The engine publishes each page's
// media player on the session bus as a player of its own, which the desktop cannot tie to the
// program (no desktop entry, no way to raise the window); on this bus the program reaches that
// player privately and shows it to the desktop as the program's (see DesktopMediaPlayer).
//
// While it runs, the engine's processes started from then on are pointed at it through
// DBUS_SESSION_BUS_ADDRESS; the desktop's address stays in kDesktopBusVariable for the programs
// the program opens (GiveTheDesktopBus). The program's own connection to the desktop's bus is
// made before, and is kept.
class PageMediaBus {
 public:
  // Nothing where the program has no session bus, or the bus daemon cannot start: the engine's
  // player then stays on the session bus as it is.
  static std::unique_ptr<PageMediaBus> Start();
  ~PageMediaBus();
  PageMediaBus(const PageMediaBus&) = delete;
  PageMediaBus& operator=(const PageMediaBus&) = delete;

  // The program's connection to this bus.
  GDBusConnection* Connection() const { return connection_.get(); }
  // The program's connection to the desktop's session bus.
  GDBusConnection* DesktopBus() const { return desktopBus_.get(); }

 private:
  PageMediaBus() = default;

  GObjectPtr<GDBusConnection> desktopBus_;
  std::string desktopAddress_;
  std::string folder_;
  GObjectPtr<GSubprocess> daemon_;
  GObjectPtr<GDBusConnection> connection_;
};

}  // namespace platform::gtk
