#include "platform/page_rendering.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace platform {
namespace {

// The OpenGL library (Mesa) reads its switches as on for "1", "y", "yes" or "true", in any case.
bool SwitchOn(std::string_view value) {
  std::string lower(value);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 4> kOn{"1", "y", "yes", "true"};
  return std::ranges::find(kOn, lower) != kOn.end();
}

}  // namespace

PageRendering ChoosePageRendering(const DisplayFacts& facts) {
  if (facts.alwaysSoftwareGl && SwitchOn(*facts.alwaysSoftwareGl)) return PageRendering::Software;
  if (!facts.renderNodeUsable) return PageRendering::Software;
  switch (facts.windowSystem) {
    case DisplayFacts::WindowSystem::Wayland: return PageRendering::Accelerated;
    case DisplayFacts::WindowSystem::X11:
      return facts.x11ServerSharesBuffers ? PageRendering::Accelerated : PageRendering::Software;
    case DisplayFacts::WindowSystem::Other: break;
  }
  return PageRendering::Software;
}

}  // namespace platform
