/*
 * Finds the desktop folder, has the launcher written there, and shows either kind of failure, a
 * returned reason or an exception, in a message box.
 */
#include "app/lifecycle/desktop_shortcut.h"

#include "app/lifecycle/desktop_shortcut_file.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/executable_path.h"

#include <exception>
#include <string>

void CreateDesktopShortcut() {
  try {
    const std::optional<std::string> desktop = platform::DesktopFolder();
    if (!desktop) return;
    if (const auto failure = WriteDesktopShortcut(*desktop, platform::ExecutablePath()))
      platform::ShowMessage("Error creando acceso directo: " + *failure);
  } catch (const std::exception& error) {
    // Standard exceptions stop here, so they do not reach the caller.
    platform::ShowMessage(std::string("Error creando acceso directo: ") + error.what());
  }
}
