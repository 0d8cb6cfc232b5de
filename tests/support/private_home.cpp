#include "private_home.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace {

// What the desktop's own libraries keep in the home of every program of the session: the
// settings store's flag file, the accessibility bridge's socket (where no runtime folder is set),
// the media framework's list of plug-ins (which the browser engine asks about unknown types).
bool KeptByTheDesktopForEveryProgram(const fs::path& relative) {
  const std::string path = relative.string();
  return path.starts_with("home/.cache/dconf/") || path.starts_with("home/.cache/at-spi2-socket-") ||
         path.starts_with("home/.cache/gstreamer-1.0/");
}

}  // namespace

PrivateHome::PrivateHome()
    : root_("quelvo-home-"), home_(root_ / "home"), temporary_(root_ / "tmp") {
  fs::create_directories(home_);
  fs::create_directories(temporary_);
  setenv("HOME", home_.c_str(), 1);
  setenv("TMPDIR", temporary_.c_str(), 1);
  for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) unsetenv(name);
}

std::vector<std::string> PrivateHome::FilesOutside(const std::vector<fs::path>& own) const {
  std::vector<std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root_.Path(), error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (error) break;
    const fs::path path = it->path();
    if (std::any_of(own.begin(), own.end(), [&](const fs::path& folder) { return path == folder; })) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory() && !it->is_symlink()) continue;
    const fs::path relative = fs::relative(path, root_.Path());
    if (!KeptByTheDesktopForEveryProgram(relative)) files.push_back(relative.string());
  }
  return files;
}
