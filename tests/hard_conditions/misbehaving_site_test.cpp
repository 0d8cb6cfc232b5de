// The program against a vendor site that misbehaves: down, failing, stuck, slow, looping, huge,
// binary, moved elsewhere, broken off. Whatever the site does, the program stays usable, writes
// nothing outside its own folders, and never offers what it read as a version.

#include "app/browser/addresses.h"
#include "app/update/version_text.h"
#include "dialog_answerer.h"
#include "dialog_watch.h"
#include "private_home.h"
#include "process_tree_memory.h"
#include "program_under_test.h"
#include "site_paths.h"
#include "still_usable.h"
#include "toplevel_windows.h"

#include "desktop_pointer.h"
#include "platform/event_loop.h"
#include "platform/timer.h"
#include "platform/test_observers.h"

#include <gtk/gtk.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::AnyOf;
using testing::Contains;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

constexpr char kPageTitle[] = "Aplicación de prueba";
constexpr char kUpToDate[] = "Estás utilizando la última versión de Quelvo Player.";
constexpr char kUpdateServiceError[] = "Error en el servicio de actualización.";
constexpr char kOfferedVersion[] = "La última versión de la aplicación es la v";
constexpr unsigned kSlowSiteMilliseconds = 10000;

demo_site::PageContent Html(const std::string& head, const std::string& body = "Hola", unsigned status = 200) {
  return {"<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + head + "</head><body>" + body + "</body></html>",
          "text/html; charset=utf-8", {}, status};
}

demo_site::PageContent TestPage(const std::string& extra = "") {
  return Html(std::string("<title>") + kPageTitle + "</title>" + extra);
}

demo_site::PageContent Held(demo_site::PageContent page) {
  page.delivery.hold_milliseconds = kSlowSiteMilliseconds;
  return page;
}

// Runs the event loop for a while whatever happens.
void RunFor(std::chrono::milliseconds span) { platform::ProcessEventsUntil([] { return false; }, span); }

// The manual update check still opens its dialog and takes an answer; it never offers what the
// site gave as a version. Answers the texts shown.
std::vector<std::string> CheckForUpdatesByHand(TMainForm& form) {
  DialogAnswerer answerer("Aceptar");
  // A dialog without that button fails the test instead of blocking it.
  platform::Timer unanswered(75000, true);
  unanswered.OnTimer = [&] {
    unanswered.SetEnabled(false);
    for (GtkWindow* window : ToplevelWindows())
      if (GTK_IS_DIALOG(window)) gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
  };
  form.BuscarActualizacionClick();
  EXPECT_TRUE(answerer.Finish()) << answerer.Log();
  EXPECT_EQ(answerer.Title(), "Quelvo Player");
  for (const std::string& text : answerer.Texts()) EXPECT_THAT(text, Not(StartsWith(kOfferedVersion)));
  return answerer.Texts();
}

// The test's own home and temporary folder come first, the program second.
class HardConditions : public testing::Test {
 protected:
  void TearDown() override {
    EXPECT_THAT(home_.FilesOutside({program_.TestFolder()}), IsEmpty()) << "written outside the program's folders";
  }

  PrivateHome home_;
  ProgramUnderTest program_;
};

// ---- The page and the site as a whole ----

struct SiteCase {
  const char* name;
  std::function<void(demo_site::DemoVendorSite&)> serve;
  // The page's title once the program has started, or nothing when no answer comes by then.
  std::optional<std::string> title;
  // What the site does next, once the program has started.
  std::function<void(TMainForm&, demo_site::DemoVendorSite&)> then = {};
};

void PrintTo(const SiteCase& c, std::ostream* out) { *out << c.name; }

const SiteCase kSiteCases[] = {
    {"DownAtStart", [](demo_site::DemoVendorSite& site) { site.StopHttps(); }, platform::kErrorPageTitle},
    {"GoesDownOnceLoaded", [](demo_site::DemoVendorSite& site) { site.SetPage(demo_site::kPlayerPagePath, TestPage()); },
     kPageTitle,
     [](TMainForm& form, demo_site::DemoVendorSite& site) {
       site.StopHttps();
       form.WVBrowser1.Navigate(WebApplicationURL());
       EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return form.WVBrowser1.DocumentTitle() == platform::kErrorPageTitle; }))
           << form.WVBrowser1.DocumentTitle();
     }},
    {"ServerError",
     [](demo_site::DemoVendorSite& site) {
       site.SetPage(demo_site::kPlayerPagePath, Html("<title>Error interno</title>", "500", 500));
       // An error answer whose text looks like a version.
       site.SetPage(demo_site::kUpdateVersionPath, {"500", "text/plain", {}, 500});
     },
     "Error interno"},
    {"EmptyBody",
     [](demo_site::DemoVendorSite& site) {
       site.SetPage(demo_site::kPlayerPagePath, {"", "text/html", {}, 200});
       site.SetPage(demo_site::kUpdateVersionPath, {"", "text/plain", {}, 200});
     },
     std::nullopt},
    {"PageNeverAnswered",
     [](demo_site::DemoVendorSite& site) {
       auto page = TestPage();
       page.delivery.never_answered = true;
       site.SetPage(demo_site::kPlayerPagePath, page);
     },
     std::nullopt},
    {"PageNeverFinishesLoading",
     [](demo_site::DemoVendorSite& site) {
       site.SetPage(demo_site::kPlayerPagePath, TestPage("<link rel=\"stylesheet\" href=\"/atascado.css\">"));
       demo_site::PageContent stuck{"", "text/css", {}, 200};
       stuck.delivery.never_answered = true;
       site.SetPage("/atascado.css", stuck);
     },
     kPageTitle},
    {"ScriptLoopsForever",
     [](demo_site::DemoVendorSite& site) {
       site.SetPage(demo_site::kPlayerPagePath,
                    TestPage("<script>addEventListener('load', () => setTimeout(() => { for (;;) {} }, 200));</script>"));
     },
     kPageTitle,
     [](TMainForm&, demo_site::DemoVendorSite&) { RunFor(500ms); }},
    {"SlowAtStart",
     [](demo_site::DemoVendorSite& site) {
       site.SetPage(demo_site::kPlayerPagePath, Held(TestPage()));
       site.SetPage(demo_site::kUpdateVersionPath, Held({"1.0.2.3", "text/plain", {}, 200}));
     },
     std::nullopt},
    {"SlowDuringTheUpdateCheck",
     [](demo_site::DemoVendorSite& site) {
       site.SetPage(demo_site::kPlayerPagePath, TestPage());
       site.SetPage(demo_site::kUpdateVersionPath, Held({"1.0.2.4", "text/plain", {}, 200}));
     },
     kPageTitle},
};

class MisbehavingSite : public HardConditions, public testing::WithParamInterface<SiteCase> {};

TEST_P(MisbehavingSite, LeavesTheProgramUsable) {
  const SiteCase& c = GetParam();
  desktop::MoveMouse(0, 0);
  c.serve(program_.Site());
  program_.SetOnline(true);
  program_.StartLoader();
  MainFormSettings settings = ProgramUnderTest::kShortPauses;
  settings.TimerActualizacionInterval = 600000;
  TMainForm& form = program_.CreateMainForm(settings);
  unsigned loads = 0;
  form.WVBrowser1.OnNavigationCompleted = [&](const platform::NavigationCompletedEventArgs*) { ++loads; };
  form.Form.Show();

  if (c.title) {
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.WVBrowser1.DocumentTitle() == *c.title; }))
        << "title: " << form.WVBrowser1.DocumentTitle();
  } else {
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] {
      return loads > 0 || (form.WVBrowser1.Initialized() && program_.Site().RequestCount(demo_site::kPlayerPagePath) > 0);
    }));
  }
  if (c.then) c.then(form, program_.Site());

  // The reads of the update file that the start began have come in by now, where they come at all.
  RunFor(1s);
  // An empty update file leaves nothing to show.
  if (!form.LabelNuevaActualizacion.Caption().empty()) {
    EXPECT_THAT(CheckForUpdatesByHand(form), AnyOf(Contains(kUpToDate), Contains(kUpdateServiceError)));
  }
  ExpectCloseButtonLightsUp(form);
  ExpectExitAsksAndEnds(form);
}

INSTANTIATE_TEST_SUITE_P(Cases, MisbehavingSite, testing::ValuesIn(kSiteCases),
                         [](const testing::TestParamInfo<SiteCase>& info) { return std::string(info.param.name); });

// ---- The update file ----

constexpr char kTooLarge[] = "la respuesta del servidor es demasiado grande";
constexpr std::uint64_t kHundredMegabytes = 100ull * 1000 * 1000;
// The most the program, its browser engine's processes included, may grow while it reads an
// update file of any size.
constexpr std::uint64_t kUpdateReadMemoryBound = 96ull * 1024 * 1024;

struct UpdateFileCase {
  const char* name;
  // Given the port of a second site, on another host name.
  std::function<demo_site::PageContent(std::uint16_t otherPort)> file;
  // The reason that the error page left in the update browser gives; nullptr: not examined.
  const char* refusal = nullptr;
};

void PrintTo(const UpdateFileCase& c, std::ostream* out) { *out << c.name; }

demo_site::PageContent HundredMegabytesOfVersions(bool announced) {
  demo_site::PageContent file{"1.0.2.4 ", "text/plain; charset=utf-8", {}, 200};
  file.delivery.streamed_bytes = kHundredMegabytes;
  file.delivery.announces_length = announced;
  return file;
}

std::string BinaryBytes() {
  std::string bytes;
  for (int round = 0; round < 4; ++round)
    for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

demo_site::PageContent MovedTo(const std::string& address) {
  return {"", "text/html", {{"Location", address + demo_site::kUpdateVersionPath}}, 301};
}

const UpdateFileCase kUpdateFileCases[] = {
    {"HundredMegabytesAnnounced", [](std::uint16_t) { return HundredMegabytesOfVersions(true); }, kTooLarge},
    {"HundredMegabytesChunked", [](std::uint16_t) { return HundredMegabytesOfVersions(false); }, kTooLarge},
    {"BinaryBytesAsText", [](std::uint16_t) { return demo_site::PageContent{BinaryBytes(), "text/plain", {}, 200}; }},
    {"BinaryBytesAsAFile",
     [](std::uint16_t) { return demo_site::PageContent{BinaryBytes(), "application/octet-stream", {}, 200}; }},
    {"BinaryBytesAsAnAttachment",
     [](std::uint16_t) {
       return demo_site::PageContent{
           "1.0.2.4", "text/plain", {{"Content-Disposition", "attachment; filename=\"version.txt\""}}, 200};
     }},
    // The other host's certificate is the site's, which the program trusts for the vendor's host only.
    {"MovedToAnotherHostsUntrustedCertificate",
     [](std::uint16_t otherPort) { return MovedTo("https://127.0.0.1:" + std::to_string(otherPort)); }},
    {"MovedToAnotherHostWithoutEncryption",
     [](std::uint16_t otherPort) { return MovedTo("http://127.0.0.1:" + std::to_string(otherPort)); }},
};

// Samples the memory of the program's process tree while it exists; keeps the largest.
class MemoryPeak {
 public:
  MemoryPeak() : timer_(100, true) {
    timer_.OnTimer = [this] { peak_ = std::max(peak_, ProcessTreePss()); };
  }
  std::uint64_t Peak() const { return peak_; }

 private:
  std::uint64_t peak_ = 0;
  platform::Timer timer_;
};

// What the program's browser leaves in its profile folder while it reads a page without a length.
std::vector<std::string> PageFilesIn(const fs::path& profile) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(profile))
    if (entry.path().filename().string().starts_with("page-")) names.push_back(entry.path().filename().string());
  return names;
}

class UpdateFileReads : public HardConditions {
 protected:
  // The program on line with its page shown, once the update file has been read at start.
  TMainForm& Start() {
    program_.Site().SetPage(demo_site::kPlayerPagePath, TestPage());
    program_.SetOnline(true);
    program_.StartLoader();
    MainFormSettings settings = ProgramUnderTest::kShortPauses;
    settings.TimerActualizacionInterval = 600000;
    TMainForm& form = program_.CreateMainForm(settings);
    form.WVBrowserActualizacion.OnExecuteScriptCompleted = [this, &form](std::int32_t code, const std::string& json) {
      form.WVBrowserActualizacionExecuteScriptCompleted(code, json);
      ++reads_;
    };
    form.Form.Show();
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return form.WVBrowser1.DocumentTitle() == kPageTitle; }));
    // The read that the start begins; each case reads the file again anyway.
    ProgramUnderTest::RunUntil([&] { return reads_ > 0; }, std::chrono::seconds(10));
    return form;
  }

  // Loads the update file again and waits for its read: of the file, or of the error page that
  // took its place.
  bool ReadAgain(TMainForm& form) {
    const unsigned before = reads_;
    form.WVBrowserActualizacion.Navigate(UpdateFileURL());
    return ProgramUnderTest::RunUntil([&] { return reads_ > before; });
  }

  unsigned reads_ = 0;
};

// The usual update file, sent in chunks without a length: read once, as it always was, offered as
// the version it is, and nothing of the read is left anywhere.
TEST_F(UpdateFileReads, ASmallFileWithoutALengthIsReadOnceAndLeavesNothing) {
  desktop::MoveMouse(0, 0);
  TMainForm& form = Start();
  demo_site::PageContent file{"1.0.2.4", "text/plain; charset=utf-8", {}, 200};
  file.delivery.streamed_bytes = file.body.size();
  file.delivery.announces_length = false;
  program_.Site().SetPage(demo_site::kUpdateVersionPath, file);
  const unsigned requestsBefore = program_.Site().RequestCount(demo_site::kUpdateVersionPath);
  unsigned loads = 0;
  form.WVBrowserActualizacion.OnNavigationCompleted = [&](const platform::NavigationCompletedEventArgs* aArgs) {
    ++loads;
    form.WVBrowserActualizacionNavigationCompleted(aArgs);
  };

  ASSERT_TRUE(ReadAgain(form));
  EXPECT_EQ(form.LabelNuevaActualizacion.Caption(), "1.0.2.4");
  EXPECT_EQ(loads, 1u) << "one load, one end";
  EXPECT_EQ(program_.Site().RequestCount(demo_site::kUpdateVersionPath) - requestsBefore, 1u);
  EXPECT_THAT(PageFilesIn(program_.ProfileFolder()), IsEmpty());
  EXPECT_THAT(platform::TestObservers::DefaultDownloadDialogRows(form.WVBrowser1), IsEmpty());
  EXPECT_FALSE(form.WVBrowser1.DefaultDownloadDialogOpen());
  EXPECT_TRUE(fs::is_empty(program_.DownloadFolder()));

  DialogAnswerer answerer("No");
  form.BuscarActualizacionClick();
  ASSERT_TRUE(answerer.Finish()) << answerer.Log();
  EXPECT_THAT(answerer.Texts(), Contains(testing::HasSubstr(std::string(kOfferedVersion) + "1.0.2.4.")));

  ExpectCloseButtonLightsUp(form);
  ExpectExitAsksAndEnds(form);
}

class MisbehavingUpdateFile : public UpdateFileReads, public testing::WithParamInterface<UpdateFileCase> {};

TEST_P(MisbehavingUpdateFile, IsNeverOfferedAsAVersionAndIsReadInBoundedMemory) {
  desktop::MoveMouse(0, 0);
  demo_site::DemoVendorSite otherHost(QUELVO_DEMO_CERTIFICATE, QUELVO_DEMO_KEY);
  otherHost.SetPage(demo_site::kUpdateVersionPath, {"9.9.9.9", "text/plain", {}, 200});
  const std::uint16_t otherPort = otherHost.StartHttps(0);

  TMainForm& form = Start();
  ASSERT_EQ(form.LabelNuevaActualizacion.Caption(), "1.0.2.3");
  RunFor(500ms);
  const std::uint64_t before = ProcessTreePss();

  program_.Site().SetPage(demo_site::kUpdateVersionPath, GetParam().file(otherPort));
  const unsigned requestsBefore = program_.Site().RequestCount(demo_site::kUpdateVersionPath);
  std::uint64_t peak = 0;
  {
    MemoryPeak sampling;
    ASSERT_TRUE(ReadAgain(form));
    RunFor(1s);
    peak = std::max(sampling.Peak(), ProcessTreePss());
  }
  const std::string read = form.LabelNuevaActualizacion.Caption();
  std::cout << "read " << read.size() << " bytes: " << read.substr(0, 60) << "\n";
  std::cout << "process tree: " << before / (1024 * 1024) << " MiB before, " << peak / (1024 * 1024)
            << " MiB at most while reading\n";
  EXPECT_FALSE(IsWellFormedVersion(TrimVersionText(read)));
  if (GetParam().refusal != nullptr) {
    EXPECT_THAT(read, testing::HasSubstr(GetParam().refusal));
  }
  EXPECT_LT(peak, before + kUpdateReadMemoryBound);
  EXPECT_EQ(program_.Site().RequestCount(demo_site::kUpdateVersionPath) - requestsBefore, 1u) << "asked once";
  EXPECT_THAT(PageFilesIn(program_.ProfileFolder()), IsEmpty());

  {
    DialogWatch noDialog;
    form.TimerActualizacionTimer();
    RunFor(300ms);
    EXPECT_THAT(noDialog.Seen(), IsEmpty()) << "the automatic check says nothing";
  }
  EXPECT_THAT(CheckForUpdatesByHand(form), Contains(kUpdateServiceError));
  EXPECT_TRUE(fs::is_empty(program_.DownloadFolder())) << "nothing saved";

  ExpectCloseButtonLightsUp(form);
  ExpectExitAsksAndEnds(form);
}

INSTANTIATE_TEST_SUITE_P(Cases, MisbehavingUpdateFile, testing::ValuesIn(kUpdateFileCases),
                         [](const testing::TestParamInfo<UpdateFileCase>& info) { return std::string(info.param.name); });

// ---- A download broken off ----

TEST_F(HardConditions, ADownloadBrokenOffShowsAsFailedAndLeavesNoFinishedLookingFile) {
  constexpr char kFilePath[] = "/QuelvoPlayerFinal/descargas/grande.bin";
  demo_site::PageContent file{"0123456789", "application/octet-stream",
                              {{"Content-Disposition", "attachment; filename=\"grande.bin\""}}, 200};
  file.delivery.streamed_bytes = 4 * 1024 * 1024;
  file.delivery.break_off_after_bytes = 1024 * 1024;
  program_.Site().SetPage(kFilePath, file);
  program_.Site().SetPage(demo_site::kPlayerPagePath,
                          TestPage(std::string("<script>addEventListener('load', () => { location.href = '") +
                                   kFilePath + "'; });</script>"));
  program_.SetOnline(true);
  program_.StartLoader();
  TMainForm& form = program_.CreateMainForm();
  form.Form.Show();

  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] {
    const auto rows = platform::TestObservers::DefaultDownloadDialogRows(form.WVBrowser1);
    return !rows.empty() && rows.back().state != "Descargando…";
  }));
  const auto rows = platform::TestObservers::DefaultDownloadDialogRows(form.WVBrowser1);
  EXPECT_EQ(rows.back().fileName, "grande.bin");
  EXPECT_THAT(rows.back().state, StartsWith("Error: "));
  EXPECT_LT(rows.back().progress, 1.0);
  RunFor(300ms);
  for (const auto& entry : fs::directory_iterator(program_.DownloadFolder()))
    ADD_FAILURE() << "left in the download folder: " << entry.path().filename() << ", " << entry.file_size() << " bytes";

  ExpectCloseButtonLightsUp(form);
  ExpectExitAsksAndEnds(form);
}

}  // namespace
