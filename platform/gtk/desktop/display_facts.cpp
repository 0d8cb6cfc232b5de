/*
 * Gathers cheap facts on how a display can draw: its window system, DRI3 on an X server, an
 * accessible render node and the software OpenGL variable, each read separately by
 * ProbeDisplayFacts.
 */
#include "platform/gtk/desktop/display_facts.h"

#include <X11/Xlib.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <filesystem>

namespace platform::gtk {
namespace {

bool RenderNodeUsable() {
  std::error_code error;
  // With `error` passed, a missing /dev/dri gives an empty range instead of throwing, so the
  // answer is false.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().starts_with("renderD") && access(entry.path().c_str(), R_OK | W_OK) == 0)
      return true;
  return false;
}

bool X11ServerSharesBuffers(GdkDisplay* display) {
  int opcode = 0, firstEvent = 0, firstError = 0;
  return XQueryExtension(gdk_x11_display_get_xdisplay(display), "DRI3", &opcode, &firstEvent, &firstError) != 0;
}

}  // namespace

DisplayFacts ProbeDisplayFacts(GdkDisplay* display) {
  DisplayFacts facts;
  // Both type checks are false for a null display, which leaves windowSystem at its default.
  if (GDK_IS_X11_DISPLAY(display)) {
    facts.windowSystem = DisplayFacts::WindowSystem::X11;
    facts.x11ServerSharesBuffers = X11ServerSharesBuffers(display);
  } else if (GDK_IS_WAYLAND_DISPLAY(display)) {
    facts.windowSystem = DisplayFacts::WindowSystem::Wayland;
  }
  facts.renderNodeUsable = RenderNodeUsable();
  if (const char* value = g_getenv("LIBGL_ALWAYS_SOFTWARE")) facts.alwaysSoftwareGl = value;
  return facts;
}

}  // namespace platform::gtk
