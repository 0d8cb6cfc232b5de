#include "platform/desktop.h"

#include "platform/gtk/glib_handles.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <cerrno>

namespace platform {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::optional<std::string> DesktopFolder() {
  // GLib answers $HOME/Desktop where the user's folder settings name none.
  const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
  if (desktop == nullptr || desktop[0] != '/') return std::nullopt;

  struct stat atDesktop {};
  if (::stat(desktop, &atDesktop) != 0) {
    // Any other failure to look is for the writing to report.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    return std::string(desktop);
  }
  struct stat home {};
  if (::stat(g_get_home_dir(), &home) == 0 && SameFile(atDesktop, home)) return std::nullopt;
  return std::string(desktop);
}

void MarkLauncherTrusted(const std::string& path) {
  const gtk::GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GError* error = nullptr;
  g_file_set_attribute_string(file.get(), "metadata::trusted", "true", G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr,
                              &error);
  const gtk::GErrorPtr ignored(error);
}

}  // namespace platform
