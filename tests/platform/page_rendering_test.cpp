#include "platform/page_rendering.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using platform::DisplayFacts;
using platform::PageRendering;
using WindowSystem = DisplayFacts::WindowSystem;

struct DisplayCase {
  const char* name;
  DisplayFacts facts;
  PageRendering expected;
};

void PrintTo(const DisplayCase& displayCase, std::ostream* out) { *out << displayCase.name; }

class PageRenderingChoice : public testing::TestWithParam<DisplayCase> {};

constexpr auto kAccelerated = PageRendering::Accelerated;
constexpr auto kSoftware = PageRendering::Software;

TEST_P(PageRenderingChoice, AcceleratesOnlyWhereTheGraphicsProcessorDraws) {
  EXPECT_EQ(platform::ChoosePageRendering(GetParam().facts), GetParam().expected);
  // What is decided before a display is open never contradicts the display's choice.
  if (platform::SoftwareOnEveryDisplay(GetParam().facts)) {
    EXPECT_EQ(GetParam().expected, kSoftware);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, PageRenderingChoice,
    testing::Values(
        // Xvfb, the test desktop: no render node and no buffer sharing.
        DisplayCase{"VirtualXServer", {WindowSystem::X11, false, false, {}}, kSoftware},
        // Xvnc or xrdp on a machine that has a graphics processor.
        DisplayCase{"RemoteXServerOnMachineWithGpu", {WindowSystem::X11, true, false, {}}, kSoftware},
        DisplayCase{"XorgWithGpu", {WindowSystem::X11, true, true, {}}, kAccelerated},
        // A virtual machine whose X server shares buffers but has no render node for this user.
        DisplayCase{"XorgWithoutRenderNode", {WindowSystem::X11, false, true, {}}, kSoftware},
        DisplayCase{"WaylandWithGpu", {WindowSystem::Wayland, true, false, {}}, kAccelerated},
        DisplayCase{"WaylandInVirtualMachineWithoutGpu", {WindowSystem::Wayland, false, false, {}}, kSoftware},
        DisplayCase{"OtherWindowSystem", {WindowSystem::Other, true, true, {}}, kSoftware},
        DisplayCase{"SoftwareGlForced", {WindowSystem::X11, true, true, "1"}, kSoftware},
        DisplayCase{"SoftwareGlForcedByWord", {WindowSystem::Wayland, true, false, "True"}, kSoftware},
        DisplayCase{"SoftwareGlForcedByYes", {WindowSystem::Wayland, true, false, "YES"}, kSoftware},
        DisplayCase{"SoftwareGlSwitchedOff", {WindowSystem::X11, true, true, "0"}, kAccelerated},
        DisplayCase{"SoftwareGlSwitchEmpty", {WindowSystem::Wayland, true, false, ""}, kAccelerated},
        DisplayCase{"SoftwareGlSwitchUnreadable", {WindowSystem::X11, true, true, "10"}, kAccelerated}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

}  // namespace
