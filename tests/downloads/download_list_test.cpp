#include "desktop_pointer.h"
#include "platform/event_loop.h"
#include "platform/test_observers.h"
#include "program_under_test.h"
#include "site_paths.h"
#include "update_check_events.h"

#include <gtk/gtk.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kFilePath[] = "/QuelvoPlayerFinal/descargas/archivo";
constexpr char kFileText[] = "contenido de la descarga\n";

// The player's page follows a link to `path` as soon as it loads.
void ServePageThatDownloads(demo_site::DemoVendorSite& site, const std::string& path) {
  site.SetPage(demo_site::kPlayerPagePath,
               {"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Descarga</title></head><body>"
                "<a id=\"descarga\" href=\"" + path + "\">Descargar</a>"
                "<script>document.getElementById(\"descarga\").click();</script></body></html>",
                "text/html; charset=utf-8", {}, 200});
}

void ServeAttachment(demo_site::DemoVendorSite& site, const std::string& suggestedName) {
  site.SetPage(kFilePath, {kFileText, "application/octet-stream",
                           {{"Content-Disposition", "attachment; filename=\"" + suggestedName + "\""}}, 200});
}

std::string Read(const fs::path& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// Every file in `folder` and below, the browser's profile left out, relative to `folder`.
std::vector<std::string> FilesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    if (it->path().filename() == "CustomCache") {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_directory()) files.push_back(fs::relative(it->path(), folder).string());
  }
  return files;
}

bool Finished(const platform::Browser& browser) {
  const auto rows = platform::TestObservers::DefaultDownloadDialogRows(browser);
  return !rows.empty() && rows.back().state != "Descargando…";
}

// The program started online, its page about to start a download.
class Download : public testing::Test {
 protected:
  TMainForm& Start() {
    program_.SetOnline(true);
    program_.StartLoader();
    TMainForm& form = program_.CreateMainForm();
    form.Form.Show();
    return form;
  }

  ProgramUnderTest program_;
};

// The engine already takes path separators, leading dots and control characters out of the
// names it suggests; the folder must stay the only place written to all the same, and names
// too long for the file system are shortened by the program.
struct HostileNameCase {
  const char* name;
  std::string suggested;
  std::string savedAs;
};

void PrintTo(const HostileNameCase& nameCase, std::ostream* out) { *out << nameCase.name; }

class DownloadName : public Download, public testing::WithParamInterface<HostileNameCase> {};

TEST_P(DownloadName, LandsInTheDownloadFolderAndShowsCompletedInTheList) {
  ServeAttachment(program_.Site(), GetParam().suggested);
  ServePageThatDownloads(program_.Site(), kFilePath);
  TMainForm& form = Start();
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return Finished(form.WVBrowser1); }));

  const auto rows = platform::TestObservers::DefaultDownloadDialogRows(form.WVBrowser1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].fileName, GetParam().savedAs);
  EXPECT_EQ(rows[0].state, "Completada");
  EXPECT_DOUBLE_EQ(rows[0].progress, 1.0);
  EXPECT_TRUE(form.WVBrowser1.DefaultDownloadDialogOpen()) << "the list comes up when a download starts";

  EXPECT_EQ(Read(program_.DownloadFolder() / GetParam().savedAs), kFileText);
  const fs::path savedFile = fs::relative(program_.DownloadFolder() / GetParam().savedAs, program_.TestFolder());
  EXPECT_THAT(FilesBelow(program_.TestFolder()), ElementsAre(savedFile.string()))
      << "nothing written outside the download folder, no leftovers inside it";
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadName,
                         testing::Values(HostileNameCase{"Plain", "informe.txt", "informe.txt"},
                                         HostileNameCase{"ParentFoldersAndHidden", "../../.bashrc", "bashrc"},
                                         HostileNameCase{"OnlyDotsAndSlashes", "../..", "descarga"},
                                         HostileNameCase{"TooLong", std::string(300, 'a') + ".txt",
                                                         std::string(196, 'a') + ".txt"}),
                         [](const testing::TestParamInfo<HostileNameCase>& info) { return std::string(info.param.name); });

TEST_F(Download, KeepsAnExistingFileOfTheSameName) {
  std::ofstream(program_.DownloadFolder() / "ejemplo.txt") << "mío";
  ServePageThatDownloads(program_.Site(), demo_site::kSampleDownloadPath);
  TMainForm& form = Start();
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return Finished(form.WVBrowser1); }));

  const auto rows = platform::TestObservers::DefaultDownloadDialogRows(form.WVBrowser1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].fileName, "ejemplo (1).txt");
  EXPECT_EQ(rows[0].state, "Completada");
  EXPECT_EQ(Read(program_.DownloadFolder() / "ejemplo.txt"), "mío");
  EXPECT_THAT(Read(program_.DownloadFolder() / "ejemplo (1).txt"), testing::Not(IsEmpty()));
}

TEST_F(Download, WithoutAUsableFolderIsStoppedAndSaysWhy) {
  const fs::path notAFolder = program_.TestFolder() / "usuario" / "archivo";
  std::ofstream(notAFolder) << "no es una carpeta";
  program_.Loader().SetDownloadFolder((notAFolder / "Descargas").string());
  ServeAttachment(program_.Site(), "informe.txt");
  ServePageThatDownloads(program_.Site(), kFilePath);
  TMainForm& form = Start();
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return Finished(form.WVBrowser1); }));

  const auto rows = platform::TestObservers::DefaultDownloadDialogRows(form.WVBrowser1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].fileName, "informe.txt");
  EXPECT_THAT(rows[0].state, testing::StartsWith("Error: no se pudo abrir la carpeta de descargas"));
  EXPECT_THAT(FilesBelow(program_.TestFolder()), ElementsAre("usuario/archivo"));
}

TEST_F(Download, ListClosedByTheWindowManagerIsOnlyHiddenAndKeepsItsRows) {
  ServePageThatDownloads(program_.Site(), demo_site::kSampleDownloadPath);
  TMainForm& form = Start();
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return Finished(form.WVBrowser1); }));
  ASSERT_TRUE(form.WVBrowser1.DefaultDownloadDialogOpen());

  // The user closes the list as any window: the window manager's close command (Alt+F4).
  // The event loop keeps running meanwhile, so that the list's hiding reaches the screen.
  std::atomic<int> closeStatus = -1;
  std::atomic<bool> closeDone = false;
  std::thread user([&] {
    const std::string command = std::string("bash '") + QUELVO_CLOSE_WINDOW_SCRIPT + "' " +
                                std::to_string(getpid()) + " 'Historial de descargas'";
    closeStatus = std::system(command.c_str());
    closeDone = true;
  });
  const bool finished = ProgramUnderTest::RunUntil([&] { return closeDone.load(); });
  user.join();
  ASSERT_TRUE(finished);
  EXPECT_EQ(closeStatus, 0);
  ASSERT_FALSE(form.WVBrowser1.DefaultDownloadDialogOpen());

  form.MenuHistorialClick();
  EXPECT_TRUE(form.WVBrowser1.DefaultDownloadDialogOpen());
  const auto rows = platform::TestObservers::DefaultDownloadDialogRows(form.WVBrowser1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].fileName, "ejemplo.txt");
}

struct CommandCase {
  const char* name;
  bool browserCreated;
  bool onlineAtCreate;  // decides whether the host is shown
  bool onlineAtClick;
  bool acts;
};

void PrintTo(const CommandCase& commandCase, std::ostream* out) { *out << commandCase.name; }

class DownloadListCommands : public testing::TestWithParam<CommandCase> {};

// As a click on the item of the open menu does; the command it posts then runs from the loop.
void Choose(const platform::MenuItem& item) {
  gtk_menu_item_activate(GTK_MENU_ITEM(item.Widget()));
  platform::ProcessPendingEvents();
}

TEST_P(DownloadListCommands, OpenAndCloseTheListOnlyOnlineWithTheHostShown) {
  const CommandCase& c = GetParam();
  // The pointer away from where the window opens: a caption button it crossed would give the
  // page the focus, with a probe of its own among the commands'.
  desktop::MoveMouse(0, 0);
  ProgramUnderTest program;
  program.SetOnline(c.onlineAtCreate);
  if (c.browserCreated) program.StartLoader();
  TMainForm& form = program.CreateMainForm();
  form.Form.Show();
  if (c.browserCreated) {
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.WVBrowser1.Initialized(); }));
  }

  // The commands' own probes alone: the window's activation and the page's title are left out.
  LeaveOutTheUpdateCheck(form);
  form.WVBrowser1.OnDocumentTitleChanged = nullptr;
  program.SetOnline(c.onlineAtClick);
  const unsigned probesBefore = program.Site().ProbeConnectionCount();
  Choose(form.MenuHistorial);
  EXPECT_EQ(form.WVBrowser1.DefaultDownloadDialogOpen(), c.acts);

  form.WVBrowser1.OpenDefaultDownloadDialog();
  EXPECT_EQ(form.WVBrowser1.DefaultDownloadDialogOpen(), c.browserCreated);
  Choose(form.MenuCerrarHistorial);
  EXPECT_EQ(form.WVBrowser1.DefaultDownloadDialogOpen(), c.browserCreated && !c.acts);

  // Refused probes leave no count; those that connect show one probe per command, none while
  // the host is hidden.
  const bool probed = form.WVWindowParent1.Visible() && c.onlineAtClick;
  EXPECT_EQ(program.Site().ProbeConnectionCount() - probesBefore, probed ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadListCommands,
    testing::Values(CommandCase{"Online", true, true, true, true},
                    CommandCase{"ConnectionLost", true, true, false, false},
                    CommandCase{"HostHidden", true, false, true, false},
                    CommandCase{"BrowserNotCreated", false, true, true, false}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

}  // namespace
