/*
 * Checks who lends the compositor's socket to the sandbox for a given Wayland display value: the
 * engine, the program or nobody.
 */
#include "platform/wayland_socket.h"

#include <gtest/gtest.h>

namespace {

using platform::CompositorSocket;

struct DisplayCase {
  const char* waylandDisplay;
  CompositorSocket socket;
};

// The quotes keep the empty value visible in a failure message.
void PrintTo(const DisplayCase& display, std::ostream* out) { *out << '"' << display.waylandDisplay << '"'; }

class CompositorSocketOfTheSandbox : public testing::TestWithParam<DisplayCase> {};

TEST_P(CompositorSocketOfTheSandbox, IsLentByTheProgramWhereTheEngineWouldMissIt) {
  EXPECT_EQ(platform::CompositorSocketForTheSandbox(GetParam().waylandDisplay), GetParam().socket);
}

// An empty value or a bare name is left to the engine, and an absolute path to the program. Paths
// under /dev, /proc and /sys, or with a doubled leading slash, cannot be lent.
// "/devices/wayland-0" guards the comparison: it begins with the letters of "/dev" but lies
// outside that folder.
INSTANTIATE_TEST_SUITE_P(
    WaylandDisplays, CompositorSocketOfTheSandbox,
    testing::Values(DisplayCase{"", CompositorSocket::LentByTheEngine},
                    DisplayCase{"wayland-0", CompositorSocket::LentByTheEngine},
                    DisplayCase{"/run/user/1000/wayland-0", CompositorSocket::LentByTheProgram},
                    DisplayCase{"/tmp/weston/wayland-1", CompositorSocket::LentByTheProgram},
                    DisplayCase{"/devices/wayland-0", CompositorSocket::LentByTheProgram},
                    DisplayCase{"/dev/shm/wayland-0", CompositorSocket::NotLendable},
                    DisplayCase{"/proc/self/fd/5", CompositorSocket::NotLendable},
                    DisplayCase{"/sys/wayland-0", CompositorSocket::NotLendable},
                    DisplayCase{"//run/user/1000/wayland-0", CompositorSocket::NotLendable}));

}  // namespace
