// Where the browsers' profile lies: beside the executable where its folder is the user's own to
// write, else in the user's cache folder. The rule on its own, then for this test program in its
// real folder, writable and made read-only by a mount of its own.

#include "app/lifecycle/cache_folder.h"
#include "app/lifecycle/profile_folder.h"
#include "platform/executable_path.h"
#include "platform/writable_folder.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct PlaceCase {
  const char* name;
  const char* executableFolder;
  bool writable;
  const char* userCacheFolder;
  const char* profile;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class ProfileFolderRule : public testing::TestWithParam<PlaceCase> {};

TEST_P(ProfileFolderRule, PicksTheFolder) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(ProfileFolderFor(c.executableFolder, c.writable, c.userCacheFolder), c.profile);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileFolderRule,
    testing::Values(
        PlaceCase{"WritableFolderKeepsItBeside", "/home/ana/Quelvo", true, "/home/ana/.cache",
                  "/home/ana/Quelvo/CustomCache"},
        PlaceCase{"InstalledFolderSendsItToTheUsersCache", "/usr/lib/quelvo-player", false, "/home/ana/.cache",
                  "/home/ana/.cache/quelvo-player/CustomCache"},
        PlaceCase{"OtherUserOtherProfile", "/usr/lib/quelvo-player", false, "/home/luis/.cache",
                  "/home/luis/.cache/quelvo-player/CustomCache"},
        PlaceCase{"CacheFolderSetByTheUser", "/opt/quelvo", false, "/srv/caches/ana",
                  "/srv/caches/ana/quelvo-player/CustomCache"},
        PlaceCase{"TrailingSeparatorsAreNotDoubled", "/home/ana/Quelvo//", true, "/home/ana/.cache/",
                  "/home/ana/Quelvo/CustomCache"},
        PlaceCase{"TrailingSeparatorOfTheCacheFolder", "/usr/lib/quelvo-player/", false, "/home/ana/.cache//",
                  "/home/ana/.cache/quelvo-player/CustomCache"},
        PlaceCase{"ExecutableAtTheTop", "/", true, "/root/.cache", "/CustomCache"},
        PlaceCase{"CacheFolderAtTheTop", "/usr/lib/quelvo-player", false, "/", "/quelvo-player/CustomCache"},
        PlaceCase{"AnyBytesInTheFolderNames", "/home/ana/Escritorio/Quelvo Player (copia) \xff", true, "/x",
                  "/home/ana/Escritorio/Quelvo Player (copia) \xff/CustomCache"}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

const fs::path kBeside = platform::ExecutableDirectory();

// Only a folder that is the user's own keeps the profile beside the executable: one that
// another user owns, even open to everyone (a shared install folder), would mix users' profiles.
TEST(UsersOwnWritableFolder, IsAFolderOfThisUserThatItMayWrite) {
  const fs::path work = fs::temp_directory_path() / ("own-folder-test-" + std::to_string(getpid()));
  fs::create_directories(work / "own");
  fs::create_directories(work / "others");
  std::ofstream(work / "file") << "not a folder";
  fs::create_directory_symlink(work / "own", work / "link-to-own");
  fs::permissions(work / "others", fs::perms::all);

  EXPECT_TRUE(platform::IsUsersOwnWritableFolder((work / "own").string()));
  EXPECT_TRUE(platform::IsUsersOwnWritableFolder((work / "link-to-own").string()));
  EXPECT_FALSE(platform::IsUsersOwnWritableFolder((work / "file").string()));
  EXPECT_FALSE(platform::IsUsersOwnWritableFolder((work / "missing").string()));
  if (chown((work / "others").c_str(), getuid() + 1, getgid()) == 0) {
    EXPECT_FALSE(platform::IsUsersOwnWritableFolder((work / "others").string()))
        << "open to everyone, but another user's";
  }
  fs::remove_all(work);
}

TEST(ProfileFolderOfThisProgram, LiesBesideTheExecutableInAWritableFolder) {
  EXPECT_EQ(ProfileFolder(), (kBeside / "CustomCache").string());
}

// In a child with a mount namespace of its own, where the executable's folder is mounted
// read-only, as an installed program's folder is to its users (and root cannot write there
// either). Exit status 77: this machine does not allow the mount.
TEST(ProfileFolderOfThisProgram, GoesToTheUsersCacheWhereTheExecutablesFolderIsReadOnly) {
  const fs::path work = fs::temp_directory_path() / ("profile-folder-test-" + std::to_string(getpid()));
  const fs::path cache = work / "cache";
  const fs::path stale = cache / "quelvo-player/CustomCache/left-by-an-earlier-run/f";
  fs::create_directories(stale.parent_path());
  std::ofstream(stale) << "stale";
  const fs::path besideMarker = kBeside / "CustomCache/beside-stays";
  fs::create_directories(besideMarker.parent_path());
  std::ofstream(besideMarker) << "not this user's profile";

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(77);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
    if (mount(kBeside.c_str(), kBeside.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, kBeside.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      _exit(77);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    std::ofstream(work / "answer") << ProfileFolder();
    DeleteCacheFolder();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) {
    fs::remove_all(work);
    fs::remove_all(kBeside / "CustomCache");
    GTEST_SKIP() << "this machine does not allow a read-only mount in a namespace of the test's own";
  }
  ASSERT_EQ(WEXITSTATUS(status), 0);

  std::string answer;
  std::getline(std::ifstream(work / "answer"), answer);
  EXPECT_EQ(answer, (cache / "quelvo-player/CustomCache").string());
  EXPECT_FALSE(fs::exists(cache / "quelvo-player/CustomCache")) << "the wipe acts on the user's profile";
  EXPECT_TRUE(fs::exists(besideMarker)) << "the folder beside the executable is not this user's profile";
  fs::remove_all(work);
  fs::remove_all(kBeside / "CustomCache");
}

}  // namespace
