// The launcher as the main window's creation writes it, on a desktop folder of the tests' own
// (the user's folder settings point there): written silently, passed over silently when the
// desktop has no folder, and reported in one message box when it cannot be written, after
// which the start-up goes on.

#include "app/lifecycle/desktop_entry.h"
#include "dialog_answerer.h"
#include "dialog_watch.h"
#include "platform/executable_path.h"
#include "program_under_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::IsEmpty;
using testing::StartsWith;

const fs::path kDesktop = QUELVO_TEST_DESKTOP;
const fs::path kLauncher = kDesktop / kDesktopShortcutName;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ShortcutAtStart : public testing::Test {
 protected:
  void SetUp() override { fs::remove_all(kDesktop); }
  void TearDown() override { fs::remove_all(kDesktop); }
};

TEST_F(ShortcutAtStart, FormCreateWritesTheLauncherOfTheRunningProgram) {
  fs::create_directories(kDesktop);
  std::ofstream(kLauncher) << "[Desktop Entry]\nName=una versión anterior\n";
  ProgramUnderTest program;
  program.SetOnline(false);
  DialogWatch unexpectedDialogs;
  program.CreateMainForm();
  EXPECT_EQ(ReadFile(kLauncher), DesktopEntryText(platform::ExecutablePath()).value());
  EXPECT_THAT(unexpectedDialogs.Seen(), IsEmpty());
}

TEST_F(ShortcutAtStart, NoDesktopFolderMeansNoLauncherAndNoMessage) {
  ProgramUnderTest program;
  program.SetOnline(false);
  DialogWatch unexpectedDialogs;
  program.CreateMainForm();
  EXPECT_FALSE(fs::exists(fs::symlink_status(kDesktop)));
  EXPECT_THAT(unexpectedDialogs.Seen(), IsEmpty());
}

TEST_F(ShortcutAtStart, AnUnwritableDesktopIsReportedOnceAndTheStartGoesOn) {
  // Tests run as root, whom permissions do not stop: a file where the desktop folder belongs.
  fs::create_directories(kDesktop.parent_path());
  std::ofstream(kDesktop) << "no es una carpeta";
  ProgramUnderTest program;
  program.SetOnline(true);
  DialogAnswerer answerer("Aceptar");
  // A second message box would hold the creation until the test times out.
  TMainForm& form = program.CreateMainForm();
  ASSERT_TRUE(answerer.Finish()) << answerer.Log();
  EXPECT_EQ(answerer.Title(), "Quelvo Player");
  EXPECT_THAT(answerer.Texts(), Contains(StartsWith("Error creando acceso directo: ")));
  EXPECT_TRUE(form.WVWindowParent1.Visible()) << "the online decision after the shortcut was still taken";
  EXPECT_EQ(ReadFile(kDesktop), "no es una carpeta");
}

}  // namespace
