#pragma once

#include <gio/gio.h>

namespace platform::gtk {

// Where the desktop's session bus is while the engine's processes are pointed at a bus of the
// program's own (see PageMediaBus).
inline constexpr char kDesktopBusVariable[] = "QUELVO_DESKTOP_BUS_ADDRESS";
// Where a program finds its session bus.
inline constexpr char kSessionBusVariable[] = "DBUS_SESSION_BUS_ADDRESS";

// Whether the engine's processes started now get a bus of the program's own, not the desktop's.
inline bool EngineProcessesOnABusOfTheirOwn() { return g_getenv(kDesktopBusVariable) != nullptr; }

// Gives the programs launched with `context` (the default browser, a link's program) the
// desktop's session bus, not the engine's.
inline void GiveTheDesktopBus(GAppLaunchContext* context) {
  if (const char* desktopAddress = g_getenv(kDesktopBusVariable)) {
    g_app_launch_context_setenv(context, kSessionBusVariable, desktopAddress);
    g_app_launch_context_unsetenv(context, kDesktopBusVariable);
  }
}

}  // namespace platform::gtk
