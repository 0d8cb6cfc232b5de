/*
 * Turns on the sandbox for a context's web processes when the system can support it. User
 * namespaces are checked first, then the Wayland socket; if either rules the sandbox out, a line
 * goes to standard error and the context is left unchanged.
 */
#include "platform/gtk/browser/browser_sandbox.h"

#include "platform/user_namespaces.h"
#include "platform/wayland_socket.h"

#include <cstdio>

namespace platform::gtk {
namespace {

// The reason opens a Spanish sentence that goes on after a semicolon, so pass a clause without a
// final stop.
void SayThePagesRunWithoutTheSandbox(const char* reason) {
  std::fprintf(stderr,
               "Quelvo Player: %s; las páginas se muestran sin el aislamiento (sandbox) del navegador.\n", reason);
}

}  // namespace

void RunPagesInTheSandbox(WebKitWebContext* context) {
  if (!UserNamespacesAllowed()) {
    SayThePagesRunWithoutTheSandbox("este sistema no permite crear espacios de nombres de usuario");
    return;
  }
  const char* waylandDisplay = g_getenv("WAYLAND_DISPLAY");
  // An unset variable is passed on as an empty string.
  const CompositorSocket socket = CompositorSocketForTheSandbox(waylandDisplay != nullptr ? waylandDisplay : "");
  if (socket == CompositorSocket::NotLendable) {
    SayThePagesRunWithoutTheSandbox(
        "el servidor gráfico (Wayland) escucha en una ruta que el aislamiento no puede recibir");
    return;
  }
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  // Read and write, as the engine lends the socket it finds itself: a client writes to it.
  if (socket == CompositorSocket::LentByTheProgram)
    webkit_web_context_add_path_to_sandbox(context, waylandDisplay, FALSE);
}

}  // namespace platform::gtk
