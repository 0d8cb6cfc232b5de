#include "platform/browser_engine_processes.h"

#include "engine_stand_in_process.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

namespace {

using namespace std::chrono_literals;

struct ChildCase {
  const char* name;
  const char* executable;
  const char* launcher;  // empty: started by the program itself
  bool firstThreadEnds;
  bool engines;  // one of the engine's: killed, and ended when the call returns
};

void PrintTo(const ChildCase& child, std::ostream* out) { *out << child.name; }

class EndingTheEngine : public testing::TestWithParam<ChildCase> {};

TEST_P(EndingTheEngine, EndsTheEngineProcessesOnlyAndWaitsForThemAll) {
  // Declared before the child, so it is destroyed after it and the path given to the child stays
  // valid for the child's whole life.
  const TemporaryFolder folder("quelvo-engine-");
  EngineStandIn child(folder.Path(), GetParam().executable, {GetParam().launcher, {}, GetParam().firstThreadEnds});
  ASSERT_TRUE(child.Started());
  // Success is expected in the rows with a foreign child too: a process that is left alone must
  // not count as one that failed to end.
  EXPECT_TRUE(platform::EndBrowserEngineProcesses(10s));
  if (GetParam().engines) {
    // A fatal check: how the child ended is only asked once it has ended.
    ASSERT_TRUE(child.HasEnded()) << "still running when the call returned";
    EXPECT_TRUE(child.WasKilled());
  } else {
    EXPECT_TRUE(child.WasLeftAlone());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Children, EndingTheEngine,
    testing::Values(ChildCase{"NetworkProcess", "WebKitNetworkProcess", "", false, true},
                    ChildCase{"WebProcess", "WebKitWebProcess", "", false, true},
                    ChildCase{"GPUProcess", "WebKitGPUProcess", "", false, true},
                    ChildCase{"SandboxLauncher", "bwrap", "", false, true},
                    ChildCase{"SandboxDBusProxy", "xdg-dbus-proxy", "", false, true},
                    ChildCase{"NetworkProcessInTheSandbox", "WebKitNetworkProcess", "launcher", false, true},
                    ChildCase{"WebProcessInTheSandbox", "WebKitWebProcess", "launcher", false, true},
                    // Listed as a zombie while its other thread still runs.
                    ChildCase{"NetworkProcessWhoseFirstThreadHasEnded", "WebKitNetworkProcess", "", true, true},
                    ChildCase{"WebProcessInTheSandboxWhoseFirstThreadHasEnded", "WebKitWebProcess", "launcher", true,
                              true},
                    ChildCase{"AnotherProgram", "sleep", "", false, false},
                    ChildCase{"AnotherProgramsChild", "sleep", "launcher", false, false},
                    ChildCase{"AProgramNamedAlike", "WebKitchen", "", false, false}),
    [](const testing::TestParamInfo<ChildCase>& info) { return info.param.name; });

}  // namespace
