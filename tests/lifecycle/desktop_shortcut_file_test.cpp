// The launcher on a real folder standing for the desktop: what stood under its name before,
// links, folders the launcher cannot be written into, and where the desktop folder is.

#include "app/lifecycle/desktop_entry.h"
#include "app/lifecycle/desktop_shortcut_file.h"
#include "platform/desktop.h"
#include "temporary_folder.h"

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// A missing file reads as empty text. The concurrent reader below relies on this: a moment without
// a launcher shows up as a text that is neither the old nor the new one.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sorted, because directory_iterator gives no fixed order and the lists are compared element by
// element. It throws when the path is not a folder, so callers that may meet a file check first.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `work` in a child process, so that namespaces and mounts stay there; what it returns
// comes back. Nothing when the child could not prepare.
std::optional<std::string> InChild(const std::function<std::optional<std::string>()>& work) {
  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const std::optional<std::string> result = work();
    // Status 77 keeps "could not prepare" apart from an empty result, which is sent as no bytes
    // with status zero. _exit runs no destructors or exit handlers, so the child does not tear
    // down objects it shares by copy with the parent.
    if (!result) _exit(77);
    (void)!write(channel[1], result->data(), result->size());
    _exit(0);
  }
  // The parent must close its own writing end, or the read below would never see the end of the
  // data and would wait forever.
  close(channel[1]);
  std::string result;
  char buffer[512];
  // The pipe is drained before waitpid: a child with more output than the pipe holds would block
  // in its write while the parent waited for it to exit.
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(got));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Only a normal exit with status zero gives a result; status 77 and an end by a signal both come
  // back as nothing.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return result;
}

class DesktopShortcut : public testing::Test {
 protected:
  // Only the folders are made, not the launcher, so a test starts with an empty desktop and puts
  // there what it needs.
  void SetUp() override {
    fs::create_directories(desktop_);
    fs::create_directories(elsewhere_);
  }

  // Nothing means success; otherwise the text is the reason for the failure.
  std::optional<std::string> Write(const std::string& program) { return WriteDesktopShortcut(desktop_.string(), program); }

  // The desktop holds the launcher of `program` and nothing else: a whole, executable file.
  void ExpectLauncherOf(const std::string& program) {
    EXPECT_THAT(Names(desktop_), ElementsAre("Quelvo Player.desktop")) << "no temporary file stays behind";
    // symlink_status looks at the name itself, so a link left in place fails the next check even
    // if it points to a regular file.
    const auto status = fs::symlink_status(launcher_);
    EXPECT_TRUE(fs::is_regular_file(status));
    EXPECT_NE(status.permissions() & fs::perms::owner_exec, fs::perms::none) << "made executable";
    EXPECT_EQ(ReadFile(launcher_), DesktopEntryText(program).value());
  }

  // The order of these members matters: they are initialised from top to bottom, and the paths
  // below are built from root_. It is also destroyed after them.
  const TemporaryFolder root_{"quelvo-shortcut-"};
  const fs::path desktop_ = root_ / "Escritorio";
  const fs::path launcher_ = desktop_ / "Quelvo Player.desktop";
  const fs::path elsewhere_ = root_ / "otra carpeta";
  const std::string program_ = "/opt/Quelvo Player/quelvo-player";
};

// Every file under `folder` with its contents, links by their target.
std::vector<std::string> Contents(const fs::path& folder) {
  std::vector<std::string> contents;
  for (const std::string& name : Names(folder)) {
    const fs::path path = folder / name;
    // A link is described by its target and not read through, so a dangling one can be listed and
    // a changed target shows as a difference.
    contents.push_back(name + ": " + (fs::is_symlink(path) ? "-> " + fs::read_symlink(path).string() : ReadFile(path)));
  }
  return contents;
}

// What stands under the launcher's name before the program writes it.
struct BeforeCase {
  const char* name;
  // A plain function pointer, so the lambdas in the cases cannot capture and get the paths they
  // need as arguments.
  void (*prepare)(const fs::path& launcher, const fs::path& elsewhere);
};
void PrintTo(const BeforeCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds only the parameter; DesktopShortcut already brings testing::Test, and
// TestWithParam would bring it a second time.
class LauncherName : public DesktopShortcut, public testing::WithParamInterface<BeforeCase> {};

// Whatever stood there, the desktop then holds the program's launcher, whole, and what lies
// elsewhere (a link's target included) is as it was.
TEST_P(LauncherName, EndsUpHoldingTheProgramsLauncher) {
  GetParam().prepare(launcher_, elsewhere_);
  // Taken after the preparation, which may itself put files elsewhere. With the dangling link, a
  // write that followed it would create "no existe" there and the lists would differ.
  const std::vector<std::string> elsewhereBefore = Contents(elsewhere_);
  EXPECT_EQ(Write(program_), std::nullopt);
  ExpectLauncherOf(program_);
  EXPECT_EQ(Contents(elsewhere_), elsewhereBefore) << "nothing elsewhere is written, no link followed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherName,
    testing::Values(
        BeforeCase{"NothingOnTheFirstStart", [](const fs::path&, const fs::path&) {}},
        BeforeCase{"ALauncherTheUserEdited",
                   [](const fs::path& launcher, const fs::path&) {
                     std::ofstream(launcher) << "[Desktop Entry]\nType=Application\nName=Mi reproductor\n"
                                                "Exec=otro-programa\nComment=cambiado por el usuario\nX-Extra=1\n";
                     // The old file is left with neither write nor execute permission, so the
                     // execute bit checked afterwards must come from the new writing.
                     fs::permissions(launcher, fs::perms::owner_read);
                   }},
        BeforeCase{"NothingSinceTheUserDeletedIt",
                   [](const fs::path& launcher, const fs::path&) {
                     // The path repeats program_, which a lambda without captures cannot reach. An
                     // ASSERT that fails here leaves only the lambda, and the test goes on with
                     // the failure recorded.
                     ASSERT_EQ(WriteDesktopShortcut(launcher.parent_path().string(), "/opt/Quelvo Player/quelvo-player"),
                               std::nullopt);
                     fs::remove(launcher);
                   }},
        BeforeCase{"TheLauncherOfTheProgramBeforeItMoved",
                   [](const fs::path& launcher, const fs::path&) {
                     // The old launcher names another program folder, so leaving an existing
                     // launcher alone would fail the comparison with the text for program_.
                     ASSERT_EQ(WriteDesktopShortcut(launcher.parent_path().string(),
                                                    "/home/ana/Programas/Quelvo/quelvo-player"),
                               std::nullopt);
                   }},
        BeforeCase{"ALinkToAFileElsewhere",
                   [](const fs::path& launcher, const fs::path& elsewhere) {
                     std::ofstream(elsewhere / "ajeno.desktop") << "de otro";
                     fs::create_symlink(elsewhere / "ajeno.desktop", launcher);
                   }},
        BeforeCase{"ADanglingLink",
                   [](const fs::path& launcher, const fs::path& elsewhere) {
                     fs::create_symlink(elsewhere / "no existe", launcher);
                   }}),
    [](const testing::TestParamInfo<BeforeCase>& info) { return std::string(info.param.name); });

TEST_F(DesktopShortcut, AReaderSeesTheOldOrTheNewLauncherNeverPart) {
  const std::string other = "/home/ana/otro sitio/quelvo-player";
  const std::string first = DesktopEntryText(program_).value(), second = DesktopEntryText(other).value();
  // The launcher must exist before the reader starts, because a missing one reads as empty text
  // and would be counted as a partial sight.
  ASSERT_EQ(Write(program_), std::nullopt);
  std::atomic<bool> writing = true;
  // Filled by the reader thread alone and looked at only after join, so it needs no lock; the flag
  // is the one thing both threads use at the same time, and it is atomic.
  std::vector<std::string> seen;
  std::thread reader([&] {
    while (writing) {
      const std::string text = ReadFile(launcher_);
      if (text != first && text != second) seen.push_back(text);
    }
  });
  // Even turns write the other launcher and odd ones the first. The file starts with the first, so
  // turn 0 already changes the text and so does each turn after it. EXPECT rather than ASSERT,
  // since returning early would destroy a thread not yet joined and end the process.
  for (int i = 0; i < 300; ++i) EXPECT_EQ(Write(i % 2 ? program_ : other), std::nullopt);
  writing = false;
  reader.join();
  EXPECT_THAT(seen, IsEmpty());
}

struct FailureCase {
  const char* name;
  void (*prepare)(const fs::path& desktop);
  // A part of the failure text, matched as a substring.
  const char* reason;
  bool readOnlyMount = false;  // the desktop is mounted read-only, in the writing child only
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

bool MakeReadOnlyMount(const fs::path& desktop) {
  // A mount namespace of its own needs privileges; without them a new user namespace is asked for
  // along with it, in which the process holds them. False when the system allows neither.
  if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  // The order matters. Mounts are first made private, so nothing spreads back to the parent's
  // namespace. The folder is then bound onto itself, because only a mount point can be remounted,
  // and the remount makes it read-only: a plain bind would not take that flag.
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(desktop.c_str(), desktop.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, desktop.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

class DesktopShortcutFails : public DesktopShortcut, public testing::WithParamInterface<FailureCase> {};

// Root writes into any folder whatever its permissions, so unwritable desktops are made otherwise.
TEST_P(DesktopShortcutFails, WithTheSystemsReasonAndChangesNothing) {
  // Written before the preparation, which needs a writable desktop and may replace the file or the
  // whole folder.
  std::ofstream(launcher_) << "el de antes";
  GetParam().prepare(desktop_);
  // One case turns the desktop into a file, where Names would throw.
  const bool desktopIsAFolder = fs::is_directory(desktop_);
  const auto before = desktopIsAFolder ? Names(desktop_) : std::vector<std::string>{};
  // The child returns nothing only when the mount could not be made. A writing that succeeds
  // becomes an empty text, which lacks the expected reason, so an unexpected success fails the
  // test and is not skipped.
  const auto failure = InChild([&]() -> std::optional<std::string> {
    if (GetParam().readOnlyMount && !MakeReadOnlyMount(desktop_)) return std::nullopt;
    return WriteDesktopShortcut(desktop_.string(), program_).value_or("");
  });
  if (!failure) GTEST_SKIP() << "this machine does not allow a mount namespace";
  EXPECT_THAT(*failure, HasSubstr(GetParam().reason));
  if (desktopIsAFolder) {
    // The same names as before also means that no temporary file was left by the failed attempt.
    EXPECT_EQ(Names(desktop_), before);
  }
  // Of the cases below, only the read-only desktop still has the old file here; the others have
  // replaced it with a folder or removed it along with the desktop.
  if (fs::is_regular_file(launcher_)) {
    EXPECT_EQ(ReadFile(launcher_), "el de antes");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopShortcutFails,
    testing::Values(
        FailureCase{"ReadOnlyDesktop", [](const fs::path&) {}, "Read-only file system", true},
        FailureCase{"DesktopIsAFile",
                    [](const fs::path& desktop) {
                      fs::remove_all(desktop);
                      std::ofstream(desktop) << "no es una carpeta";
                    },
                    "Not a directory"},
        FailureCase{"FolderAtTheLaunchersName",
                    [](const fs::path& desktop) {
                      fs::remove(desktop / "Quelvo Player.desktop");
                      // The folder at the launcher's name has a folder inside, so it could not be
                      // removed as an empty one either.
                      fs::create_directories(desktop / "Quelvo Player.desktop/dentro");
                    },
                    "Is a directory"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(DesktopShortcut, APathTheLauncherCannotHoldIsReportedAndNothingWritten) {
  // Written unescaped, the line break would end the first Exec line and start a second one with
  // another command.
  const auto failure = Write("/opt/a\nExec=rm -rf ~/quelvo-player");
  ASSERT_TRUE(failure.has_value());
  EXPECT_THAT(*failure, HasSubstr("acceso directo no admite"));
  // The desktop was empty at the start, so this rules out a temporary file as well as a launcher.
  EXPECT_THAT(Names(desktop_), IsEmpty());
}

// Where the desktop folder is, as the user's folder settings (user-dirs.dirs) say.
struct FolderCase {
  const char* name;
  const char* setting;            // the line in user-dirs.dirs, or "" for none
  std::vector<std::string> made;  // below the home folder: "d/" a folder, "f" a file, "l -> d" a link
  const char* expected;           // below the home folder, or nullptr for no desktop
};
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

// The desktop folder that the program finds for a user whose home is `home`.
std::string DesktopFolderFor(const fs::path& home) {
  // The lookup runs in a process of its own, so each case can have another home without changing
  // the test's. The list below is its whole environment: no folder setting from the session
  // running the tests reaches it.
  const std::string homeVariable = "HOME=" + home.string();
  const char* argv[] = {QUELVO_PRINT_DESKTOP_FOLDER, nullptr};
  const char* envp[] = {homeVariable.c_str(), nullptr};
  char* out = nullptr;
  int status = 0;
  if (!g_spawn_sync(nullptr, const_cast<char**>(argv), const_cast<char**>(envp), G_SPAWN_DEFAULT, nullptr, nullptr,
                    &out, nullptr, &status, nullptr))
    return "(did not run)";
  // Copied before the buffer is freed. The markers in brackets for a run that failed match no
  // expected value, so such a run fails the test.
  const std::string printed = out;
  g_free(out);
  return g_spawn_check_wait_status(status, nullptr) ? printed : "(failed)";
}

class DesktopFolderLookup : public DesktopShortcut, public testing::WithParamInterface<FolderCase> {};

TEST_P(DesktopFolderLookup, FollowsTheUsersFolderSettings) {
  const FolderCase& c = GetParam();
  // The blanks in the home folder's name are deliberate input: they must survive the expansion of
  // $HOME in the setting.
  const fs::path home = root_ / "casa de ana";
  fs::create_directories(home / ".config");
  // An empty setting leaves the settings file out altogether, rather than writing one without the
  // line.
  if (*c.setting != '\0') std::ofstream(home / ".config/user-dirs.dirs") << "# xdg-user-dirs\n" << c.setting << "\n";
  for (const std::string& made : c.made) {
    // In "Escritorio -> real" the arrow is found at 10: the link's name is the first 10 characters
    // and its target starts at 14, past the 4 of " -> ". Entries are made in the order listed, so
    // the target's folder comes before the link.
    if (const auto arrow = made.find(" -> "); arrow != std::string::npos)
      fs::create_directory_symlink(home / made.substr(arrow + 4), home / made.substr(0, arrow));
    else if (made.back() == '/')
      fs::create_directories(home / made);
    else
      std::ofstream(home / made) << "archivo";
  }
  // "(none)" is what the helper program must print when there is no desktop folder.
  EXPECT_EQ(DesktopFolderFor(home), c.expected ? (home / c.expected).string() : "(none)");
}

// Two cases make a "Desktop" folder although the setting names another place or the home itself;
// falling back to it there would give a path instead of "(none)".
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopFolderLookup,
    testing::Values(
        FolderCase{"Named", "XDG_DESKTOP_DIR=\"$HOME/Escritorio\"", {"Escritorio/"}, "Escritorio"},
        FolderCase{"NamedWithAccents", "XDG_DESKTOP_DIR=\"$HOME/Área de trabajo\"", {"Área de trabajo/"},
                   "Área de trabajo"},
        FolderCase{"NamedButMissing", "XDG_DESKTOP_DIR=\"$HOME/Escritorio\"", {"Desktop/"}, nullptr},
        FolderCase{"TurnedOffByNamingTheHome", "XDG_DESKTOP_DIR=\"$HOME/\"", {"Desktop/"}, nullptr},
        FolderCase{"UnnamedFallsBackToDesktop", "", {"Desktop/"}, "Desktop"},
        FolderCase{"UnnamedAndNoDesktop", "", {}, nullptr},
        FolderCase{"ALinkToAFolder", "XDG_DESKTOP_DIR=\"$HOME/Escritorio\"", {"real/", "Escritorio -> real"},
                   "Escritorio"},
        FolderCase{"AFileIsForTheWritingToReport", "XDG_DESKTOP_DIR=\"$HOME/Escritorio\"", {"Escritorio"},
                   "Escritorio"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

}  // namespace
