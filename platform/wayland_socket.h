#pragma once

#include <string_view>

namespace platform {

// How a web process in the browser engine's sandbox reaches the Wayland compositor named by
// WAYLAND_DISPLAY. The engine lends the sandbox the socket of that name in the user's runtime
// folder ($XDG_RUNTIME_DIR/wayland-0), the way desktops name it. The Wayland library also takes a
// full path there (WAYLAND_DISPLAY=/run/user/1000/wayland-0); the engine then lends nothing, the
// web process cannot open the display and ends at once, and the engine ends the program with it.
// Such a socket the program lends the sandbox itself, unless it lies where the engine refuses to
// lend anything: in /dev, /proc or /sys, which the sandbox makes anew (or behind a path that
// begins with "//").
enum class CompositorSocket {
  LentByTheEngine,   // a name in the runtime folder, or no Wayland display at all
  LentByTheProgram,  // a full path: the program lends it
  NotLendable,       // a full path the engine refuses: no sandbox can reach the compositor
};

CompositorSocket CompositorSocketForTheSandbox(std::string_view waylandDisplay);

}  // namespace platform
