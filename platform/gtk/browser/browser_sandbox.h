#pragma once

#include <webkit2/webkit2.h>

namespace platform::gtk {

// Pages run in the engine's sandbox: each web process sees only what the engine lends it of the
// system (its libraries, fonts, the display's sockets), none of the user's files, and reaches
// the session's D-Bus only through a filtering proxy. The profile and the download folder stay
// outside it: the network process and this program write them. Where the system cannot make the
// sandbox's namespaces (UserNamespacesAllowed) the web process would not start at all and leave
// the page blank: there the pages run without the sandbox, and standard error says so. On a
// Wayland desktop whose WAYLAND_DISPLAY is a full path the program lends the sandbox that socket
// (CompositorSocketForTheSandbox); where the engine would refuse it, the pages run without the
// sandbox too, and standard error says so. Call once, on a context that has started no web
// process yet.
void RunPagesInTheSandbox(WebKitWebContext* context);

}  // namespace platform::gtk
