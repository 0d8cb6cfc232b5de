#pragma once

#include <optional>
#include <string_view>

namespace platform {

// How the browsers draw their pages.
enum class PageRendering {
  // The engine composites on the graphics processor, as it chooses for each page.
  Accelerated,
  // The engine paints without compositing. Where the only OpenGL is a software rasterizer (a
  // virtual display, most remote desktops, virtual machines without a graphics processor) its
  // compositor keeps the web process busy even at rest: painting straight on the CPU costs a
  // fraction of that time and memory (the figures are in the README).
  Software,
};

// What the program can learn about the display at start without loading any OpenGL driver.
struct DisplayFacts {
  enum class WindowSystem { X11, Wayland, Other };
  WindowSystem windowSystem = WindowSystem::Other;
  // A DRM render node (/dev/dri/renderD*) that this user may open: without one, OpenGL can only
  // be a software rasterizer.
  bool renderNodeUsable = false;
  // The X server shares graphics buffers with its clients (the DRI3 extension). Virtual and
  // remote X servers (Xvfb, most Xvnc and xrdp set-ups) lack it, and their clients' OpenGL is
  // a software rasterizer whatever the machine holds.
  bool x11ServerSharesBuffers = false;
  // The value of LIBGL_ALWAYS_SOFTWARE, the OpenGL library's own switch to its software rasterizer.
  std::optional<std::string_view> alwaysSoftwareGl;
};

// Accelerated only where the graphics processor really draws: a usable render node, a window
// system that can take its buffers, and no software rasterizer forced.
PageRendering ChoosePageRendering(const DisplayFacts& facts);

// The facts alone, whatever the window system, leave only software rasterizing: no usable render
// node, or the software rasterizer forced.
bool SoftwareOnEveryDisplay(const DisplayFacts& facts);

}  // namespace platform
