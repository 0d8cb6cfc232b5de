// The browser profile on a full and on a read-only file system: the built program starts, is used
// and exits as it does on any failure (the loader's message, the silent wipe), never crashing or
// hanging. A copy of the executable runs from a small file system of its own, so that the profile
// lands there whichever folder the program picks for it: beside the executable while that is
// writable, else the user's cache folder, which the read-only case puts on a read-only file
// system too.

#include "child_output.h"
#include "demo_vendor_site.h"
#include "desktop_pointer.h"
#include "dialog_answerer.h"
#include "private_home.h"
#include "program_under_test.h"
#include "site_paths.h"
#include "built_in_settings.h"
#include "app/program_identity.h"
#include "platform/application.h"
#include "platform/event_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Contains;
using testing::IsEmpty;
using testing::StartsWith;

constexpr char kPageTitle[] = "Aplicación de prueba";
constexpr char kExitQuestion[] = "¿Estás seguro de que deseas cerrar la aplicación?";
constexpr std::uint32_t kCloseHoverOnScreen = 0xC42B1C;

std::uint16_t PortOf(std::string_view hostAndPort) {
  return static_cast<std::uint16_t>(std::stoi(std::string(hostAndPort.substr(hostAndPort.rfind(':') + 1))));
}

// A small tmpfs mounted on an empty folder while it exists.
class SmallDisk {
 public:
  SmallDisk(const fs::path& where, std::uintmax_t bytes) : where_(where) {
    fs::create_directories(where);
    mounted_ = mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                     ("size=" + std::to_string(bytes) + ",mode=0755").c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  bool MakeReadOnly() {
    return mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }
  // Writes until no byte more fits.
  void Fill() {
    const int file = open((where_ / "relleno").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    const std::string block(64 * 1024, '\0');
    while (write(file, block.data(), block.size()) > 0) {
    }
    const int error = errno;
    close(file);
    EXPECT_EQ(error, ENOSPC);
  }

 private:
  fs::path where_;
  bool mounted_ = false;
};

// The built program started from `executable`, its output in `log`; ended by force if it is
// still running when the test is done with it.
class RunningPlayer {
 public:
  RunningPlayer(const fs::path& executable, const fs::path& log, const std::vector<std::string>& settings) {
    // Everything the child needs is made before it exists: it only opens its log and starts.
    std::vector<std::string> environment;
    for (char** setting = environ; *setting != nullptr; ++setting) {
      const std::string_view name = std::string_view(*setting).substr(0, std::string_view(*setting).find('='));
      const bool replaced = std::any_of(settings.begin(), settings.end(), [&](const std::string& mine) {
        return mine.starts_with(std::string(name) + "=");
      });
      if (!replaced) environment.emplace_back(*setting);
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    std::vector<char*> envp;
    for (std::string& setting : environment) envp.push_back(setting.data());
    envp.push_back(nullptr);
    const std::string path = executable.string();
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};

    pid_ = fork();
    if (pid_ == 0) {
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(out, 2);
      execve(path.c_str(), argv, envp.data());
      _exit(127);
    }
  }
  ~RunningPlayer() {
    if (!status_ && pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  RunningPlayer(const RunningPlayer&) = delete;
  RunningPlayer& operator=(const RunningPlayer&) = delete;

  pid_t Pid() const { return pid_; }
  // The exit status once the program has ended normally; -1 for a signal.
  std::optional<int> Status() {
    if (!status_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Answers a dialog of another process through the accessibility bus; the event loop (and with it
// the site) keeps running meanwhile. The dialog's texts, or nothing when none was answered.
std::optional<std::vector<std::string>> AnswerDialog(pid_t pid, const std::string& button) {
  DialogAnswerer answerer(button, pid);
  ProgramUnderTest::RunUntil([&] { return answerer.Done(); }, std::chrono::seconds(90));
  if (!answerer.Finish()) return std::nullopt;
  return answerer.Texts();
}

// The main window of process `pid` on the screen, once it shows `title`.
std::optional<desktop::Rect> WindowOf(pid_t pid, const std::string& title) {
  std::optional<desktop::Rect> found;
  ProgramUnderTest::RunUntil([&] {
    std::string window;
    RunAndReadLines("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^" + title + "$' 2>/dev/null",
                    [&](const std::string& line) { window = line; });
    if (window.empty()) return false;
    desktop::Rect at;
    RunAndReadLines("xdotool getwindowgeometry --shell " + window, [&](const std::string& line) {
      const auto value = [&](const char* key) { return std::stoi(line.substr(std::string(key).size())); };
      if (line.starts_with("X=")) at.x = value("X=");
      if (line.starts_with("Y=")) at.y = value("Y=");
      if (line.starts_with("WIDTH=")) at.width = value("WIDTH=");
      if (line.starts_with("HEIGHT=")) at.height = value("HEIGHT=");
    });
    if (at.width < 1000) return false;
    found = at;
    return true;
  }, std::chrono::seconds(60));
  return found;
}

// The close button, at the right end of the title bar.
desktop::Rect CloseButtonOf(const desktop::Rect& window) { return {window.Right() - 44, window.y, 44, 32}; }

struct DiskCase {
  const char* name;
  bool readOnly;
};

void PrintTo(const DiskCase& c, std::ostream* out) { *out << c.name; }

class ProfileDisk : public testing::TestWithParam<DiskCase> {
 protected:
  PrivateHome home_;
};

TEST_P(ProfileDisk, StartUseAndExitStayOrderly) {
  const DiskCase& c = GetParam();
  platform::InitializeApplication(ProgramIdentity());  // the test reads the screen
  desktop::MoveMouse(0, 0);
  demo_site::DemoVendorSite site(QUELVO_DEMO_CERTIFICATE, QUELVO_DEMO_KEY);
  site.SetPage(demo_site::kPlayerPagePath,
               {std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + kPageTitle +
                    "</title></head><body>Hola</body></html>",
                "text/html; charset=utf-8", {}, 200});
  site.StartHttps(PortOf(built_in::VendorHost));
  site.StartProbe(built_in::ProbePort);

  const fs::path built = fs::path(QUELVO_PLAYER_EXECUTABLE).parent_path();
  const std::vector<fs::path> programFiles = {QUELVO_PLAYER_EXECUTABLE, built / "Cooper-Black.ttf",
                                              built / "quelvo-player.png"};
  std::uintmax_t programBytes = 0;
  for (const fs::path& file : programFiles) programBytes += fs::file_size(file);

  const fs::path folder = home_.Temporary() / "disco";
  const fs::path cache = folder / "cache";
  SmallDisk disk(folder, programBytes + 4 * 1024 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "this machine does not let the test mount a file system";
  for (const fs::path& file : programFiles) fs::copy_file(file, folder / file.filename());
  fs::create_directories(cache);
  std::vector<std::string> environment{"HOME=" + home_.Home().string(), "TMPDIR=" + home_.Temporary().string()};
  if (c.readOnly) {
    ASSERT_TRUE(disk.MakeReadOnly());
    environment.push_back("XDG_CACHE_HOME=" + cache.string());
  } else {
    disk.Fill();
  }

  const fs::path log = home_.Temporary() / "player.log";
  RunningPlayer player(folder / "quelvo-player", log, environment);

  if (c.readOnly) {
    const auto message = AnswerDialog(player.Pid(), "Aceptar");
    ASSERT_TRUE(message.has_value()) << "the loader's message did not come";
    ASSERT_FALSE(message->empty());
    EXPECT_THAT(message->front(), StartsWith("No se pudo iniciar el navegador integrado"));
  }
  const auto window = WindowOf(player.Pid(), c.readOnly ? "Quelvo Player" : kPageTitle);
  ASSERT_TRUE(window.has_value()) << "no window; still running: " << !player.Status().has_value();

  // Use: the close button lights up under the mouse; the exit question answered "No" keeps the program.
  const desktop::Rect close = CloseButtonOf(*window);
  desktop::MoveMouse(window->CenterX(), window->CenterY());
  desktop::MoveMouse(close.CenterX(), close.CenterY());
  EXPECT_TRUE(ProgramUnderTest::RunUntil(
      [&] { return desktop::ScreenPixel(close.x + 3, close.y + 3) == kCloseHoverOnScreen; }, std::chrono::seconds(10)))
      << std::hex << desktop::ScreenPixel(close.x + 3, close.y + 3);
  desktop::Click();
  const auto no = AnswerDialog(player.Pid(), "No");
  ASSERT_TRUE(no.has_value()) << "the exit question did not come";
  EXPECT_THAT(*no, Contains(kExitQuestion));
  ProgramUnderTest::RunQuietly(std::chrono::milliseconds(300));
  EXPECT_FALSE(player.Status().has_value()) << "the program ended on No";

  desktop::Click();
  ASSERT_TRUE(AnswerDialog(player.Pid(), "Si").has_value()) << "the exit question did not come again";
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return player.Status().has_value(); }, std::chrono::seconds(30)))
      << "the program did not end";
  EXPECT_EQ(player.Status(), 0);

  EXPECT_FALSE(fs::exists(folder / "CustomCache")) << "the profile beside the executable is left";
  EXPECT_TRUE(fs::is_empty(cache)) << "the profile in the cache folder is left";
  EXPECT_THAT(home_.FilesOutside({folder, log}), IsEmpty()) << "written outside the program's folders";
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileDisk, testing::Values(DiskCase{"Full", false}, DiskCase{"ReadOnly", true}),
                         [](const testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.name); });

}  // namespace
