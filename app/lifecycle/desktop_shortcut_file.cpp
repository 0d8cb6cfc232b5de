/*
 * Composes the launcher's text and puts it on the desktop as an executable file, passing back the
 * reason when a step reports one.
 */
#include "app/lifecycle/desktop_shortcut_file.h"

#include "app/lifecycle/desktop_entry.h"
#include "platform/desktop.h"
#include "platform/whole_file.h"

std::optional<std::string> WriteDesktopShortcut(const std::string& desktopFolder, const std::string& executablePath) {
  const std::optional<std::string> entry = DesktopEntryText(executablePath);
  // Nothing has been written yet, so an earlier launcher stays as it was.
  if (!entry) return "la ruta del programa tiene caracteres que un acceso directo no admite: " + executablePath;
  if (auto failure = platform::ReplaceFileWhole(desktopFolder, kDesktopShortcutName, *entry, /*executable=*/true))
    return failure;
  // Has to follow the replacement, so that the mark goes to the new file.
  platform::MarkLauncherTrusted(desktopFolder + "/" + kDesktopShortcutName);
  return std::nullopt;
}
