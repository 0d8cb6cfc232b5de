#include "default_browser_recorder.h"
#include "dialog_answerer.h"
#include "recording_page.h"
#include "sha256sum.h"
#include "update_check_events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// What a standard tool says of this test program's file, in upper case.
std::string ThisProgramsDigest() { return Sha256sumOf("/proc/" + std::to_string(getpid()) + "/exe"); }

struct OfferCase {
  const char* name;
  bool hostShown;
  const char* answer;
  bool reportOpened;
  unsigned probes;
};

void PrintTo(const OfferCase& c, std::ostream* out) { *out << c.name; }

class FingerprintCommand : public testing::TestWithParam<OfferCase> {};

// The digest of the running program is shown over the dimmed page, then the report is offered;
// the page is restored either way, and only "Si" opens the report and gives the page the focus.
TEST_P(FingerprintCommand, ShowsTheDigestAndOpensTheReportOnlyWhenAccepted) {
  const OfferCase& c = GetParam();
  DefaultBrowserRecorder defaultBrowser;
  RecordingPage page;
  TMainForm& form = page.Form();
  form.WVWindowParent1.SetVisible(c.hostShown);
  // The page writes its record into its title; the title handler's own probes are not counted here.
  form.WVBrowser1.OnDocumentTitleChanged = nullptr;
  LeaveOutTheUpdateCheck(form);  // the window is activated again as each dialog closes
  const std::string digest = ThisProgramsDigest();
  ASSERT_EQ(digest.size(), 64u);

  DialogAnswerer digestDialog("De acuerdo");
  DialogAnswerer offer(c.answer);
  const unsigned probesBefore = page.Program().Site().ProbeConnectionCount();
  form.MenuSHA256Click();
  const unsigned probes = page.Program().Site().ProbeConnectionCount() - probesBefore;

  ASSERT_TRUE(digestDialog.Finish()) << digestDialog.Log();
  EXPECT_EQ(digestDialog.Title(), "Quelvo Player");
  EXPECT_THAT(digestDialog.Texts(), Contains("El hash SHA-256 de Quelvo Player es: \\n" + digest));
  ASSERT_TRUE(offer.Finish()) << offer.Log();
  EXPECT_EQ(offer.Title(), "Quelvo Player");
  EXPECT_THAT(offer.Texts(),
              Contains("¿Deseas ir ahora a VirusTotal para para ver el análisis viral de Quelvo Player."));
  EXPECT_THAT(page.Seen(), Contains("filter brightness(50%)"));
  EXPECT_TRUE(page.BackToFullBrightness());
  EXPECT_EQ(probes, c.probes);

  // The report host of the loopback presets, which the tests are built with.
  const std::string report = "https://localhost:27444/gui/file/" + digest + "/detection";
  if (c.reportOpened) {
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return !defaultBrowser.OpenedAddresses().empty(); }));
    EXPECT_THAT(defaultBrowser.OpenedAddresses(), ElementsAre(report));
  } else {
    ProgramUnderTest::RunQuietly(std::chrono::seconds(1));
    EXPECT_THAT(defaultBrowser.OpenedAddresses(), IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Offer, FingerprintCommand,
                         testing::Values(OfferCase{"AcceptedOnline", true, "Si", true, 1},
                                         OfferCase{"Declined", true, "No", false, 0},
                                         OfferCase{"AcceptedWithTheHostHidden", false, "Si", true, 0}),
                         [](const testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

}  // namespace
