#include "system_tray.h"

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>

#include <stdexcept>

SystemTray::SystemTray() {
  const char* argv[] = {"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", nullptr};
  GError* error = nullptr;
  GPid pid = 0;
  if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr,
                     GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                                 G_SPAWN_STDERR_TO_DEV_NULL),
                     nullptr, nullptr, &pid, &error)) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot start trayer: " + message);
  }
  pid_ = pid;
}

SystemTray::~SystemTray() {
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}
