#pragma once

#include <optional>
#include <string>

namespace platform {

// The user's desktop folder (the XDG desktop directory), when the desktop has one: nothing
// when it cannot be determined (no absolute path, or the home folder itself, which is how a
// user turns the desktop folder off) or when nothing stands at that path. Whatever does stand
// there is given, folder or not: writing into it tells the rest.
std::optional<std::string> DesktopFolder();

// Asks the desktop to trust the launcher at `path`, so that it starts without a warning, where
// the desktop keeps such marks (GIO's "metadata::trusted"); nothing happens elsewhere.
void MarkLauncherTrusted(const std::string& path);

}  // namespace platform
