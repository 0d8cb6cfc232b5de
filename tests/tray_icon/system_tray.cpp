/*
 * Runs trayer as a child process for the lifetime of the object. The constructor spawns it and
 * polls the X display until the tray selection has an owner, giving up after 20 seconds or when
 * the child exits; the destructor ends the process and collects it.
 */
#include "system_tray.h"

#include <X11/Xlib.h>
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Whether a tray manages the notification area of the X display's default screen: it owns the
// selection _NET_SYSTEM_TRAY_S<screen>.
bool TrayManagesTheScreen(Display* display) {
  // On screen 0 this is "_NET_SYSTEM_TRAY_S0".
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
  return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

}  // namespace

SystemTray::SystemTray() {
  const char* argv[] = {"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", nullptr};
  GError* error = nullptr;
  GPid pid = 0;
  // DO_NOT_REAP_CHILD leaves the exit status to this class; its waitpid calls depend on that.
  if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr,
                     GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                                 G_SPAWN_STDERR_TO_DEV_NULL),
                     nullptr, nullptr, &pid, &error)) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot start trayer: " + message);
  }
  pid_ = pid;

  // The tray is there once it manages the notification area.
  const std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr), &XCloseDisplay);
  if (!display) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!TrayManagesTheScreen(display.get())) {
    // WNOHANG makes this a poll: it returns the pid only once the child has exited, and 0 while it
    // runs.
    if (std::chrono::steady_clock::now() >= deadline || waitpid(pid_, nullptr, WNOHANG) == pid_)
      throw std::runtime_error("trayer did not take the notification area");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

SystemTray::~SystemTray() {
  kill(pid_, SIGTERM);
  int status = 0;
  // Blocks until the process is gone, so a tray started afterwards does not meet this one.
  waitpid(pid_, &status, 0);
}
