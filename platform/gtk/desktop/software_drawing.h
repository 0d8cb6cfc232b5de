#pragma once

#include <gdk/gdk.h>

#include <optional>
#include <string>

namespace platform::gtk {

// While it lives, the process's environment holds one variable set as given; then it holds it as
// before (or not at all). Only for the start, before the program runs other threads of its own or
// starts other programs: those must not see the value.
class TemporaryEnvironmentVariable {
 public:
  TemporaryEnvironmentVariable(const char* name, const char* value);
  ~TemporaryEnvironmentVariable();
  TemporaryEnvironmentVariable(const TemporaryEnvironmentVariable&) = delete;
  TemporaryEnvironmentVariable& operator=(const TemporaryEnvironmentVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};

// Where no graphics processor draws, the program's own process has no use for OpenGL: the pages
// are painted without compositing, and the web process keeps its own OpenGL for the pages (WebGL
// draws as before). Yet the toolkit looks at OpenGL when it opens the display, and the engine when
// its web context is made; each loads Mesa's software rasterizer and LLVM (about 20 MiB).

// Held while the toolkit opens its display: where the device folder and the environment already tell
// that no graphics processor draws, whatever the display, the toolkit leaves OpenGL alone.
std::optional<TemporaryEnvironmentVariable> ToolkitWithoutOpenGl();

// Held while the first web context is made: where no graphics processor draws on `display`, the
// OpenGL library of this process finds no driver (it looks for them once per process), so that the
// engine's side in this process goes without. The web processes started later find them as before.
std::optional<TemporaryEnvironmentVariable> EngineUiWithoutOpenGl(GdkDisplay* display);

}  // namespace platform::gtk
