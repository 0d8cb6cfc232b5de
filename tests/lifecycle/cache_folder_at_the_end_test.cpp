// The wipe at the program's end, on the profile folder beside this test program, against
// processes of the browser engine that go on writing into it: stand-ins started by this test
// under the engine's names, which make the folder and a file in it again as soon as they are
// gone, as the network process makes the cache storage's "salt" file again.

#include "app/lifecycle/cache_folder.h"
#include "engine_stand_in_process.h"
#include "platform/executable_path.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kCache = fs::path(platform::ExecutableDirectory()) / "CustomCache";
const fs::path kWritten = kCache / "CacheStorage" / "salt";

bool WaitUntilWritten() {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(kWritten)) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

struct WriterCase {
  const char* name;
  const char* executable;
  const char* launcher;  // empty: started by the program itself
  bool firstThreadEnds;
};

void PrintTo(const WriterCase& writer, std::ostream* out) { *out << writer.name; }

class CacheFolderAtTheEnd : public testing::TestWithParam<WriterCase> {
 protected:
  void SetUp() override { fs::remove_all(kCache); }
  void TearDown() override { fs::remove_all(kCache); }
};

TEST_P(CacheFolderAtTheEnd, IsGoneForGoodOnceTheWritersHaveEnded) {
  const TemporaryFolder folder("quelvo-writer-");
  EngineStandIn writer(folder.Path(), GetParam().executable, {GetParam().launcher, kCache, GetParam().firstThreadEnds});
  ASSERT_TRUE(writer.Started());
  ASSERT_TRUE(WaitUntilWritten()) << "the writer wrote nothing";

  EXPECT_TRUE(DeleteCacheFolderForGood(10s));
  // Once it has ended nothing can bring the folder back.
  ASSERT_TRUE(writer.HasEnded()) << "the writer still runs after the wipe";
  EXPECT_FALSE(fs::exists(kCache)) << "the folder is there after the wipe";
  EXPECT_TRUE(writer.WasKilled());
}

INSTANTIATE_TEST_SUITE_P(
    Writers, CacheFolderAtTheEnd,
    testing::Values(WriterCase{"NetworkProcess", "WebKitNetworkProcess", "", false},
                    // Listed as a zombie while its other thread still writes.
                    WriterCase{"NetworkProcessWhoseFirstThreadHasEnded", "WebKitNetworkProcess", "", true},
                    // Started by a launcher, as in the sandbox, which lends the web process the
                    // profile's media keys folder.
                    WriterCase{"WebProcessInTheSandbox", "WebKitWebProcess", "launcher", false},
                    WriterCase{"WebProcessInTheSandboxWhoseFirstThreadHasEnded", "WebKitWebProcess", "launcher", true}),
    [](const testing::TestParamInfo<WriterCase>& info) { return info.param.name; });

// What cannot be removed is told: here a file marked immutable, which not even root may delete.
TEST(CacheFolderAtTheEndStaying, IsToldWhenPartOfTheFolderStays) {
  fs::remove_all(kCache);
  fs::create_directories(kWritten.parent_path());
  std::ofstream(kWritten) << "salt";
  const int file = open(kWritten.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(file, 0);
  int flags = 0;
  const bool immutable = ioctl(file, FS_IOC_GETFLAGS, &flags) == 0 &&
                         (flags |= FS_IMMUTABLE_FL, ioctl(file, FS_IOC_SETFLAGS, &flags) == 0);
  if (!immutable) {
    close(file);
    fs::remove_all(kCache);
    GTEST_SKIP() << "this file system or user cannot mark a file immutable";
  }

  EXPECT_FALSE(DeleteCacheFolderForGood(10s));
  EXPECT_TRUE(fs::exists(kWritten));

  flags &= ~FS_IMMUTABLE_FL;
  ioctl(file, FS_IOC_SETFLAGS, &flags);
  close(file);
  fs::remove_all(kCache);
  EXPECT_TRUE(DeleteCacheFolderForGood(10s)) << "with nothing in the way";
}

}  // namespace
