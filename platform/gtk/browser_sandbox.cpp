/*
 * Asks whether user namespaces are allowed before enabling the engine's sandbox: where they are
 * not, pages still show without it and stderr says so.
 */
#include "platform/gtk/browser_sandbox.h"

#include "platform/user_namespaces.h"

#include <cstdio>

namespace platform::gtk {

void RunPagesInTheSandbox(WebKitWebContext* context) {
  if (UserNamespacesAllowed()) {
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    return;
  }
  std::fputs(
      "Quelvo Player: este sistema no permite crear espacios de nombres de usuario; las páginas se "
      "muestran sin el aislamiento (sandbox) del navegador.\n",
      stderr);
}

}  // namespace platform::gtk
