#include "platform/gtk/desktop/software_drawing.h"

#include "platform/gtk/desktop/display_facts.h"

namespace platform::gtk {

TemporaryEnvironmentVariable::TemporaryEnvironmentVariable(const char* name, const char* value) : name_(name) {
  if (const char* before = g_getenv(name)) before_ = before;
  g_setenv(name, value, TRUE);
}

TemporaryEnvironmentVariable::~TemporaryEnvironmentVariable() {
  if (before_)
    g_setenv(name_.c_str(), before_->c_str(), TRUE);
  else
    g_unsetenv(name_.c_str());
}

std::optional<TemporaryEnvironmentVariable> ToolkitWithoutOpenGl() {
  if (!SoftwareOnEveryDisplay(ProbeDisplayFacts(nullptr))) return std::nullopt;
  // GDK reads its OpenGL switches as it starts.
  return std::optional<TemporaryEnvironmentVariable>(std::in_place, "GDK_GL", "disable");
}

std::optional<TemporaryEnvironmentVariable> EngineUiWithoutOpenGl(GdkDisplay* display) {
  if (display == nullptr || ChoosePageRendering(ProbeDisplayFacts(display)) != PageRendering::Software)
    return std::nullopt;
  // The OpenGL dispatch library (libglvnd) takes its drivers from these description files instead
  // of its folders when the variable is set: a file that does not exist describes none.
  return std::optional<TemporaryEnvironmentVariable>(std::in_place, "__EGL_VENDOR_LIBRARY_FILENAMES",
                                                     "/nonexistent/no-opengl-driver.json");
}

}  // namespace platform::gtk
