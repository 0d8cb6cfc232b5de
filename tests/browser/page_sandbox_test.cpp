#include "recording_page.h"

#include "platform/user_namespaces.h"
#include "web_processes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path MountNamespaceOf(pid_t pid) {
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/ns/mnt");
}

// A file of the user's, in the home folder, for as long as the test runs.
class FileInTheHomeFolder {
 public:
  FileInTheHomeFolder() : path_(std::filesystem::path(std::getenv("HOME")) / "quelvo-sandbox-witness.txt") {
    std::ofstream(path_) << "the user's own\n";
  }
  ~FileInTheHomeFolder() { std::filesystem::remove(path_); }
  FileInTheHomeFolder(const FileInTheHomeFolder&) = delete;
  FileInTheHomeFolder& operator=(const FileInTheHomeFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The page runs in a web process with a view of the file system of its own, in which the user's
// files are missing, and still shows and answers the program's keys.
TEST(PageSandbox, KeepsTheUsersFilesOutOfTheWebProcessWhileThePageAnswersItsKeys) {
  if (!platform::UserNamespacesAllowed())
    GTEST_SKIP() << "this machine lets no user namespace be made (a chroot, or a container's limit): no sandbox here";
  const FileInTheHomeFolder usersFile;
  RecordingPage page;
  const std::vector<pid_t> webProcesses = WebProcessesOfThisProgram();
  ASSERT_FALSE(webProcesses.empty());
  for (const pid_t web : webProcesses) {
    SCOPED_TRACE("web process " + std::to_string(web));
    EXPECT_NE(MountNamespaceOf(web), MountNamespaceOf(getpid())) << "the web process shares the program's mounts";
    // Its root as it sees it, seen from here.
    const std::filesystem::path seenThere = "/proc/" + std::to_string(web) + "/root" + usersFile.Path().string();
    EXPECT_FALSE(std::filesystem::exists(seenThere)) << "the web process sees " << usersFile.Path();
  }
  ASSERT_TRUE(std::filesystem::exists(usersFile.Path()));

  ASSERT_TRUE(page.Forget());
  page.Form().LabelAyudaClick();
  ASSERT_TRUE(page.WaitFor("keyup F1 trusted")) << testing::PrintToString(page.Seen());
}

}  // namespace
