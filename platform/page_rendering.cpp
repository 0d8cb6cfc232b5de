/*
 * Chooses between accelerated and software page drawing from facts gathered beforehand; whatever
 * is not known to accelerate falls back to software.
 */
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
  // Taken as unsigned char because std::tolower is undefined for negative values.
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 4> kOn{"1", "y", "yes", "true"};
  return std::ranges::find(kOn, lower) != kOn.end();
}

}  // namespace

bool SoftwareOnEveryDisplay(const DisplayFacts& facts) {
  // The switch is read only if set; a value such as "0" leaves the decision to the render node.
  return (facts.alwaysSoftwareGl && SwitchOn(*facts.alwaysSoftwareGl)) || !facts.renderNodeUsable;
}

PageRendering ChoosePageRendering(const DisplayFacts& facts) {
  // Comes before the window system, so a forced rasterizer wins on Wayland too.
  if (SoftwareOnEveryDisplay(facts)) return PageRendering::Software;
  switch (facts.windowSystem) {
    case DisplayFacts::WindowSystem::Wayland: return PageRendering::Accelerated;
    case DisplayFacts::WindowSystem::X11:
      return facts.x11ServerSharesBuffers ? PageRendering::Accelerated : PageRendering::Software;
    case DisplayFacts::WindowSystem::Other: break;
  }
  return PageRendering::Software;
}

}  // namespace platform
