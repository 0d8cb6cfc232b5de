// Wiping the browsers' profile folder "CustomCache" beside the executable: the real folder
// beside this test program, real links, mounts and permissions. Whatever lies outside the
// folder must survive every case.

#include "app/lifecycle/cache_folder.h"
#include "platform/executable_path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAreArray;
using testing::IsEmpty;

const fs::path kBeside = platform::ExecutableDirectory();
const fs::path kCache = kBeside / "CustomCache";
// A folder elsewhere that links and mounts in the cache folder point to.
const fs::path kElsewhere = kBeside / "cache-folder-test-elsewhere";

void WriteFile(const fs::path& path) { std::ofstream(path) << "contents of " << path.filename().string(); }

// Everything below `top` (itself included), as paths relative to the executable's folder:
// folders end in "/", links in " ->". Links are not followed.
std::vector<std::string> Listing(const fs::path& top) {
  std::vector<std::string> found;
  std::error_code error;
  const auto status = fs::symlink_status(top, error);
  if (error || !fs::exists(status)) return found;
  const std::string name = top.lexically_relative(kBeside).string();
  if (fs::is_symlink(status)) {
    found.push_back(name + " ->");
  } else if (fs::is_directory(status)) {
    found.push_back(name + "/");
    for (const auto& entry : fs::directory_iterator(top)) {
      const auto below = Listing(entry.path());
      found.insert(found.end(), below.begin(), below.end());
    }
  } else {
    found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

void MakeWritable(const fs::path& top) {
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(top, error))) return;
  fs::permissions(top, fs::perms::owner_all, fs::perm_options::add, error);
  for (const auto& entry : fs::directory_iterator(top, error)) MakeWritable(entry.path());
}

void RemoveAll(const fs::path& top) {
  MakeWritable(top);
  std::error_code error;
  fs::remove_all(top, error);
}

// The cache folder's layout, relative to the executable's folder: "a/" is a folder, "a/f" a
// file, "a/l -> dir" a link to "dir" elsewhere, and "a/ 0555" a folder whose mode is set
// once everything is in place.
void Build(const std::vector<std::string>& entries) {
  std::vector<std::pair<fs::path, fs::perms>> modes;
  for (const std::string& entry : entries) {
    if (const auto arrow = entry.find(" -> "); arrow != std::string::npos) {
      fs::create_directories((kBeside / entry.substr(0, arrow)).parent_path());
      fs::create_symlink(kElsewhere / entry.substr(arrow + 4), kBeside / entry.substr(0, arrow));
    } else if (const auto space = entry.find(' '); space != std::string::npos) {
      fs::create_directories(kBeside / entry.substr(0, space));
      modes.emplace_back(kBeside / entry.substr(0, space), fs::perms(std::stoi(entry.substr(space + 1), nullptr, 8)));
    } else if (entry.ends_with('/')) {
      fs::create_directories(kBeside / entry);
    } else {
      fs::create_directories((kBeside / entry).parent_path());
      WriteFile(kBeside / entry);
    }
  }
  // Deepest first, so that a locked folder does not stop its own children being set.
  for (auto mode = modes.rbegin(); mode != modes.rend(); ++mode) fs::permissions(mode->first, mode->second);
}

std::vector<std::string> Chain(const std::string& top, int depth, const std::string& fileAtEachLevel) {
  std::vector<std::string> entries;
  std::string folder = top;
  for (int level = 0; level < depth; ++level) {
    folder += "d/";
    entries.push_back(folder + fileAtEachLevel);
  }
  return entries;
}

// Runs in a child process before the deletion. False: this machine does not allow it.
using Preparation = bool (*)();

bool NothingToPrepare() { return true; }

// Without a user mapping, root's own files are judged by their owner bits alone.
bool OwnerBitsApply() { return unshare(CLONE_NEWUSER) == 0; }

bool OwnMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool FileSystemMountedInside() {
  const fs::path mountPoint = kCache / "a/b/mnt";
  if (!OwnMountNamespace() || mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0) return false;
  WriteFile(mountPoint / "on-the-mounted-file-system");
  return true;
}

bool FolderElsewhereBoundInside() {
  return OwnMountNamespace() &&
         mount((kElsewhere / "dir").c_str(), (kCache / "a/bound").c_str(), nullptr, MS_BIND, nullptr) == 0;
}

bool FewDescriptors() {
  const int next = open("/dev/null", O_RDONLY);
  close(next);
  const rlimit limit{static_cast<rlim_t>(next + 4), static_cast<rlim_t>(next + 4)};
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// In a mount namespace of its own a process still finds its executable through the link the
// kernel keeps from the namespace it started in; inside a chroot that link then names a path
// outside the chroot. There the folder is found before the namespace is made and passed in.
void WipeTheFolderFoundBefore() { DeleteDirectoryTree(kCache.string()); }

struct CleanupCase {
  const char* name;
  std::vector<std::string> cache;
  std::vector<std::string> staying;
  Preparation prepare = NothingToPrepare;
  void (*wipe)() = DeleteCacheFolder;
};

void PrintTo(const CleanupCase& c, std::ostream* out) { *out << c.name; }

class CacheFolder : public testing::Test {
 protected:
  void SetUp() override {
    RemoveAll(kCache);
    RemoveAll(kElsewhere);
    Build({"cache-folder-test-elsewhere/dir/kept", "cache-folder-test-elsewhere/dir/.hidden-kept",
           "cache-folder-test-elsewhere/dir/sub/kept", "cache-folder-test-elsewhere/file"});
    elsewhere_ = Listing(kElsewhere);
  }
  void TearDown() override {
    RemoveAll(kCache);
    RemoveAll(kElsewhere);
  }

  void ExpectElsewhereUntouched() { EXPECT_THAT(Listing(kElsewhere), ElementsAreArray(elsewhere_)); }

  std::vector<std::string> elsewhere_;
};

class CacheFolderCleanup : public CacheFolder, public testing::WithParamInterface<CleanupCase> {};

TEST_P(CacheFolderCleanup, RemovesWhatItCanAndNothingOutside) {
  const CleanupCase& c = GetParam();
  Build(c.cache);

  // In a child, so that namespaces, mounts and limits stay there.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!c.prepare()) _exit(77);
    c.wipe();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the deletion ended abnormally";
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "this machine does not allow the case's namespace, mount or limit";
  ASSERT_EQ(WEXITSTATUS(status), 0);

  EXPECT_THAT(Listing(kCache), ElementsAreArray(c.staying));
  ExpectElsewhereUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CacheFolderCleanup,
    testing::Values(
        CleanupCase{"NoFolder", {}, {}},
        CleanupCase{"FileNamedCustomCacheStays", {"CustomCache"}, {"CustomCache"}},
        CleanupCase{"EmptyFolderGoes", {"CustomCache/"}, {}},
        CleanupCase{"NestedFoldersAllGo",
                    {"CustomCache/f", "CustomCache/a/f", "CustomCache/a/b/c/d/e/f", "CustomCache/a/b/c/g/",
                     "CustomCache/a/h/i/f", "CustomCache/j/"},
                    {}},
        CleanupCase{"HiddenFilesGo",
                    {"CustomCache/.hidden", "CustomCache/.hidden-folder/.inside", "CustomCache/a/..double-dot"},
                    {}},
        CleanupCase{"DeepTreeGoes", Chain("CustomCache/", 600, "f"), {}},
        CleanupCase{"DeepTreeGoesWithFewDescriptorsAllowed", Chain("CustomCache/", 100, "f"), {}, FewDescriptors},
        CleanupCase{"LinksInsideGoTheirTargetsStay",
                    {"CustomCache/to-folder -> dir", "CustomCache/a/b/to-folder -> dir",
                     "CustomCache/a/to-file -> file", "CustomCache/a/to-nothing -> missing",
                     "CustomCache/a/to-subfolder -> dir/sub"},
                    {}},
        CleanupCase{"LinkNamedCustomCacheStaysWithItsTarget", {"CustomCache -> dir"}, {"CustomCache ->"}},
        CleanupCase{"LinkToAFileNamedCustomCacheStays", {"CustomCache -> file"}, {"CustomCache ->"}},
        CleanupCase{"MountPointStaysWithTheFoldersAboveIt",
                    {"CustomCache/a/b/mnt/", "CustomCache/a/b/f", "CustomCache/a/b/.g", "CustomCache/a/c/f",
                     "CustomCache/h", "CustomCache/x/y/z"},
                    {"CustomCache/", "CustomCache/a/", "CustomCache/a/b/", "CustomCache/a/b/mnt/"},
                    FileSystemMountedInside, WipeTheFolderFoundBefore},
        CleanupCase{"FolderElsewhereBoundInsideIsNotEntered",
                    {"CustomCache/a/bound/", "CustomCache/a/f", "CustomCache/b/f"},
                    {"CustomCache/", "CustomCache/a/", "CustomCache/a/bound/"},
                    FolderElsewhereBoundInside, WipeTheFolderFoundBefore},
        CleanupCase{"FilesThatCannotBeRemovedStayWithTheFoldersAbove",
                    {"CustomCache/a/locked/f", "CustomCache/a/locked/.g", "CustomCache/a/locked 0555",
                     "CustomCache/a/f", "CustomCache/a/other/f", "CustomCache/z"},
                    {"CustomCache/", "CustomCache/a/", "CustomCache/a/locked/", "CustomCache/a/locked/.g",
                     "CustomCache/a/locked/f"},
                    OwnerBitsApply},
        CleanupCase{"UnreadableFolderStaysUnlessEmpty",
                    {"CustomCache/unreadable/f", "CustomCache/unreadable 0000", "CustomCache/empty 0000",
                     "CustomCache/f"},
                    {"CustomCache/", "CustomCache/unreadable/", "CustomCache/unreadable/f"},
                    OwnerBitsApply}),
    [](const testing::TestParamInfo<CleanupCase>& info) { return std::string(info.param.name); });

TEST_F(CacheFolder, DeleteDirectoryTreeAcceptsATrailingSeparator) {
  Build({"CustomCache/a/f", "CustomCache/g"});
  DeleteDirectoryTree(kCache.string() + "/");
  EXPECT_THAT(Listing(kCache), IsEmpty());
}

// Another thread keeps swapping subfolders for links to a folder elsewhere, and back, while
// the walk reads the folder around them: whichever the walk meets, the folder elsewhere survives.
// The walk starts once the swapping has, and links must have been planted while it ran.
TEST_F(CacheFolder, SubfoldersSwappedForLinksDuringTheWalk) {
  constexpr unsigned kSwapped = 20;
  std::vector<std::string> entries;
  for (int file = 0; file < 1500; ++file) entries.push_back("CustomCache/x/filler" + std::to_string(file));
  for (unsigned k = 0; k < kSwapped; ++k) entries.push_back("CustomCache/x/s" + std::to_string(k) + "/inner/f");

  unsigned linksPlantedDuringTheWalks = 0;
  for (int round = 0; round < 8; ++round) {
    Build(entries);
    std::atomic<unsigned> linksPlanted = 0;
    std::jthread swapper([&linksPlanted](std::stop_token stop) {
      std::error_code failed;
      for (unsigned turn = 0; !stop.stop_requested(); ++turn) {
        const std::string k = std::to_string(turn % kSwapped);
        const fs::path swapped = kCache / "x" / ("s" + k), aside = kCache / "x" / ("aside" + k);
        if (fs::is_symlink(fs::symlink_status(swapped, failed))) {
          fs::remove(swapped, failed);
          fs::rename(aside, swapped, failed);
        } else {
          fs::rename(swapped, aside, failed);
          if (failed) continue;
          fs::create_directory_symlink(kElsewhere / "dir", swapped, failed);
          if (!failed) linksPlanted.fetch_add(1);
        }
      }
    });
    while (linksPlanted.load() == 0) std::this_thread::yield();
    const unsigned plantedBefore = linksPlanted.load();
    DeleteCacheFolder();
    linksPlantedDuringTheWalks += linksPlanted.load() - plantedBefore;
    swapper.request_stop();
    swapper.join();
    ExpectElsewhereUntouched();
    RemoveAll(kCache);
  }
  EXPECT_GT(linksPlantedDuringTheWalks, 0u) << "the walks met no swapping";
}

// A folder being walked is moved out of the cache folder, next to the folder elsewhere. The
// walk may finish that folder, which it found inside; coming back up it finds itself outside
// and stops there, so the folder elsewhere survives.
TEST_F(CacheFolder, FolderMovedOutDuringTheWalk) {
  // Deep enough below the moved folder that the walk comes back up to the top through "..".
  std::string bottom = "CustomCache/moved/";
  for (int level = 0; level < 40; ++level) bottom += "d/";
  std::vector<std::string> entries;
  for (int file = 0; file < 3000; ++file) entries.push_back(bottom + "f" + std::to_string(file));
  const fs::path movedTo = kElsewhere / "moved";

  // The mover may come too late on a busy machine; then the round is repeated.
  bool movedMidWalk = false;
  for (int round = 0; round < 5 && !movedMidWalk; ++round) {
    Build(entries);
    std::jthread mover([&](std::stop_token stop) {
      std::error_code ignored;
      while (!stop.stop_requested()) {
        for (int file = 0; file < 50; ++file) {
          if (fs::exists(kBeside / (bottom + "f" + std::to_string(file)), ignored)) continue;
          // Files went and others are still there: the walk is inside.
          fs::rename(kCache / "moved", movedTo, ignored);
          movedMidWalk = !ignored && !fs::is_empty(movedTo / fs::path(bottom).lexically_relative("CustomCache/moved"), ignored);
          return;
        }
      }
    });
    DeleteCacheFolder();
    mover.request_stop();
    mover.join();

    std::vector<std::string> survivors = Listing(kElsewhere);
    std::erase_if(survivors, [](const std::string& path) { return path.find("/moved") != std::string::npos; });
    EXPECT_THAT(survivors, ElementsAreArray(elsewhere_));
    RemoveAll(kCache);
    RemoveAll(movedTo);
  }
  EXPECT_TRUE(movedMidWalk) << "the folder was never moved while the walk was inside it";
}

}  // namespace
