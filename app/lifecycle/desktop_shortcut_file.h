#pragma once

#include <optional>
#include <string>

// Writes the launcher "Quelvo Player.desktop" that starts `executablePath` into
// `desktopFolder`, replacing whatever stood under that name, and marks it executable and
// trusted. Returns why it could not be written; nothing is left half-written then.
std::optional<std::string> WriteDesktopShortcut(const std::string& desktopFolder, const std::string& executablePath);
