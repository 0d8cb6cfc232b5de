/*
 * Drives the main form from creation through Show until its browsers report titles, against a demo
 * site and a connection state the tests switch. The connection, the site and the loader are set up
 * before the form that meets them, because creation and FormShow each probe once and the results
 * stay visible in captions, hosts and timers. Handlers are watched by wrapping: a lambda keeps the
 * form's own handler, calls it and records what it left behind. RunUntil turns the event loop
 * between steps, so that loader readiness, timer ticks and page loads can arrive.
 */
#include "dialog_answerer.h"
#include "dialog_watch.h"
#include "probe_attempts.h"
#include "program_under_test.h"
#include "site_paths.h"
#include "update_check_events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing::Contains;
using testing::IsEmpty;

// The accented letter makes a wrongly decoded page title fail the comparisons below.
constexpr char kPageTitle[] = "Aplicación de prueba";
// The caption expected when a title changes while the browser's host is hidden or the connection
// is lost.
constexpr char kVersionTitle[] = "Quelvo Player v1.0.2.3";

void ServeTestPage(demo_site::DemoVendorSite& site) {
  site.SetPage(demo_site::kPlayerPagePath,
               {std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + kPageTitle +
                    "</title></head><body>Hola</body></html>",
                "text/html; charset=utf-8", {}, 200});
}

// onlineAtCreate settles whether the browser's host is visible, while onlineAtShow together with
// loaderFails settles whether a message appears. siteUp is separate from both: the connection can
// count as online while the site does not answer.
struct StartCase {
  const char* name;
  bool onlineAtCreate;
  bool onlineAtShow;
  bool loaderFails;
  bool siteUp = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const StartCase& startCase, std::ostream* out) { *out << startCase.name; }

class StartUp : public testing::TestWithParam<StartCase> {};

TEST_P(StartUp, DecidesOnceBetweenTheWebApplicationAndTheOfflineNotice) {
  const StartCase& c = GetParam();
  // OnlineLoaderFailed gives true && true, so a message must come; OfflineLoaderFailed gives false
  // && true, so the same loader failure must stay silent.
  const bool expectMessage = c.onlineAtShow && c.loaderFails;

  ProgramUnderTest program;
  const ProbeAttempts probes;
  ServeTestPage(program.Site());
  if (!c.siteUp) program.Site().StopHttps();
  program.SetOnline(c.onlineAtCreate);
  // The folder has to be blocked before StartLoader, or the loader could initialize and the
  // failure cases would test nothing.
  if (c.loaderFails) program.BlockProfileFolder();
  program.StartLoader();

  TMainForm& form = program.CreateMainForm();
  LeaveOutTheUpdateCheck(form);
  EXPECT_EQ(form.WVWindowParent1.Visible(), c.onlineAtCreate);
  EXPECT_FALSE(form.WVWindowParentActualizacion.Visible());
  EXPECT_EQ(form.VersionApp.Caption(), "1.0.2.3");
  EXPECT_EQ(form.LabelNuevaActualizacion.Caption(), "1.0.2.3");
  EXPECT_EQ(form.Form.Caption(), "Quelvo Player");

  // The state may change between creation and Show: in OnlineOnlyFromShow it goes from false to
  // true, yet the host must stay hidden to the end.
  program.SetOnline(c.onlineAtShow);
  // Just one of the two is created, and before Show, since the message comes up inside that call.
  std::optional<DialogAnswerer> answerer;
  std::optional<DialogWatch> unexpectedDialogs;
  if (expectMessage)
    answerer.emplace("Aceptar");
  else
    unexpectedDialogs.emplace();

  // The caption as the main browser's title handler leaves it: with the site unreachable the
  // hidden update browser shows an error page too, and its own handler may follow at once.
  std::vector<std::string> captionsAfterThePageTitle;
  // The init capture copies the form's handler before the assignment replaces it. Recording after
  // original() stores the caption that handler has just set.
  form.WVBrowser1.OnDocumentTitleChanged = [&, original = form.WVBrowser1.OnDocumentTitleChanged] {
    original();
    captionsAfterThePageTitle.push_back(form.Form.Caption());
  };

  // Starts as true so that the check below also fails if OnShow never runs.
  bool windowShowingDuringFormShow = true;
  form.Form.OnShow = [&, original = form.Form.OnShow] {
    windowShowingDuringFormShow = form.Form.IsShowing();
    original();
  };
  form.Form.Show();
  EXPECT_FALSE(windowShowingDuringFormShow) << "FormShow, and its message, come before the window";

  if (expectMessage) {
    ASSERT_TRUE(answerer->Finish()) << answerer->Log();
    EXPECT_EQ(answerer->Title(), "Quelvo Player");
    EXPECT_THAT(answerer->Texts(), Contains(program.Loader().ErrorMessage()));
  }
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.Form.IsShowing(); }));
  EXPECT_EQ(form.WVWindowParent1.IsShowing(), c.onlineAtCreate);
  if (!c.onlineAtCreate) {
    EXPECT_TRUE(form.ImageNoInternet.IsShowing());
    EXPECT_TRUE(form.Label1.IsShowing());
    EXPECT_TRUE(form.Label2.IsShowing());
  }

  if (c.loaderFails) {
    EXPECT_TRUE(program.Loader().InitializationError());
    // Timer1 has been running since the form was created, so the five ticks are counted from here
    // and not from zero.
    const auto ticks = form.Timer1.TickCount();
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return form.Timer1.TickCount() >= ticks + 5; }))
        << "the retry timer keeps ticking";
    EXPECT_TRUE(form.Timer1.Enabled());
    EXPECT_FALSE(form.WVBrowser1.Initialized());
    EXPECT_FALSE(form.WVBrowserActualizacion.Initialized());
    EXPECT_EQ(form.Form.Caption(), "Quelvo Player");
    // No browser is created after a loader failure, so no title handler adds a third probe.
    EXPECT_EQ(probes.Count(), 2u) << "only FormCreate and FormShow probe";
  } else {
    // An unreachable site shows an error page, whose title counts like any other.
    const std::string expectedTitle =
        !c.onlineAtCreate ? kVersionTitle : c.siteUp ? kPageTitle : platform::kErrorPageTitle;
    // Searches the recorded captions, because the current one may already have been replaced. With
    // the site up it also waits for the update browser's request, so that both browsers have
    // started loading before the checks below. OfflineSiteUnreachable expects the version title,
    // not the error page's, because the hidden host is considered first.
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] {
      return std::ranges::count(captionsAfterThePageTitle, expectedTitle) > 0 &&
             (!c.siteUp || program.Site().RequestCount(demo_site::kUpdateVersionPath) > 0);
    })) << "title: " << form.Form.Caption();
    if (c.siteUp) {
      EXPECT_EQ(form.Form.Caption(), expectedTitle);
    }
    EXPECT_EQ(program.Site().RequestCount(demo_site::kPlayerPagePath) > 0, c.siteUp);
    EXPECT_TRUE(form.WVBrowser1.Initialized());
    EXPECT_TRUE(form.WVBrowserActualizacion.Initialized());
    EXPECT_FALSE(form.Timer1.Enabled()) << "the retry timer stops once the browsers are requested";
    if (!c.onlineAtCreate) {
      EXPECT_EQ(probes.Count(), 2u) << "a hidden host means no probe from the title handler";
    } else {
      // A lower bound, as the title may change more than once: two probes from creation and
      // FormShow, plus at least one from the handler.
      EXPECT_GE(probes.Count(), 3u) << "the title handler probes too";
    }
  }
  EXPECT_FALSE(form.WVWindowParentActualizacion.IsShowing());
  EXPECT_EQ(form.WVWindowParent1.Visible(), c.onlineAtCreate) << "the decision never changes";
  EXPECT_EQ(form.CaptionForm.Caption(), "Quelvo Player");
  // Checked last, so the watch covers everything from before Show to here.
  if (unexpectedDialogs) {
    EXPECT_THAT(unexpectedDialogs->Seen(), IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUp,
    testing::Values(StartCase{"Online", true, true, false}, StartCase{"Offline", false, false, false},
                    StartCase{"OnlineOnlyFromShow", false, true, false},
                    StartCase{"OnlineLoaderFailed", true, true, true},
                    StartCase{"OfflineLoaderFailed", false, false, true},
                    StartCase{"OnlineSiteUnreachable", true, true, false, false},
                    StartCase{"OfflineSiteUnreachable", false, false, false, false}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// The main window as the program builds it, with the program's own pauses and intervals.
TEST(ProgramTimings, FormShowPausesOneSecondWithNoEventsAndTheTimersKeepTheirIntervals) {
  using namespace std::chrono_literals;
  ProgramUnderTest program;
  program.SetOnline(false);
  // Built directly, without a settings argument, so that the form's default pauses and intervals
  // apply.
  TMainForm form(program.Loader());
  EXPECT_TRUE(form.Timer1.Enabled()) << "the retry timer runs from the window's creation";
  EXPECT_EQ(form.Timer1.Interval(), 100u);
  EXPECT_FALSE(form.TimerActualizacion.Enabled());
  EXPECT_EQ(form.TimerActualizacion.Interval(), 10000u);
  EXPECT_FALSE(form.TimerExitApp.Enabled());
  EXPECT_EQ(form.TimerExitApp.Interval(), 100u);

  std::chrono::steady_clock::duration showTime{};
  unsigned long ticksDuringShow = 0;
  // Time and ticks are taken right around the form's own handler, which leaves the rest of Show
  // out of the measurement.
  form.Form.OnShow = [&, original = form.Form.OnShow] {
    const auto ticksBefore = form.Timer1.TickCount();
    const auto start = std::chrono::steady_clock::now();
    original();
    showTime = std::chrono::steady_clock::now() - start;
    ticksDuringShow = form.Timer1.TickCount() - ticksBefore;
  };
  form.Form.Show();
  EXPECT_GE(showTime, 1000ms);
  // At an interval of 100 ms, a pause of 1000 ms would leave room for about ten ticks if events
  // were handled during it.
  EXPECT_EQ(ticksDuringShow, 0u) << "Timer1 fell due during the pause but must wait for FormShow to return";
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return form.Timer1.TickCount() > 0; }));
}

TEST(StartUpWithReadyLoader, RequestsTheBrowsersTwiceAndCreatesThemOnce) {
  ProgramUnderTest program;
  ServeTestPage(program.Site());
  program.SetOnline(true);
  program.StartLoader();
  EXPECT_FALSE(program.Loader().Initialized()) << "readiness comes through the event loop";
  // Readiness is reached before the form exists, so Show already finds an initialized loader.
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return program.Loader().Initialized(); }));

  TMainForm& form = program.CreateMainForm();
  // Counts creations from before Show, so that a second one could not be missed.
  int created = 0;
  form.WVBrowser1.OnAfterCreated = [&, original = form.WVBrowser1.OnAfterCreated] {
    ++created;
    original();
  };
  DialogWatch unexpectedDialogs;
  form.Form.Show();
  // The page's title arrives only after the browser was created and has loaded, so the counts
  // below are taken after start-up has run its course.
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.Form.Caption() == kPageTitle; }));
  EXPECT_EQ(created, 1);
  // One tick is enough with a ready loader; the timer is then off and requests nothing more.
  EXPECT_EQ(form.Timer1.TickCount(), 1u);
  EXPECT_FALSE(form.Timer1.Enabled());
  EXPECT_THAT(unexpectedDialogs.Seen(), IsEmpty());
}

TEST(TitleAfterStart, FollowsThePageWhileOnlineAndShowsTheVersionOnceTheConnectionIsLost) {
  ProgramUnderTest program;
  ServeTestPage(program.Site());
  program.SetOnline(true);
  program.StartLoader();
  TMainForm& form = program.CreateMainForm();
  form.Form.Show();
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.Form.Caption() == kPageTitle; }));

  program.SetOnline(false);
  // The handler is called directly because the page's title has not changed and would raise no
  // event. It probes again and picks the caption from the new state.
  form.WVBrowser1DocumentTitleChanged();
  EXPECT_EQ(form.Form.Caption(), kVersionTitle);

  program.SetOnline(true);
  form.WVBrowser1DocumentTitleChanged();
  EXPECT_EQ(form.Form.Caption(), kPageTitle);
}

TEST(SiteCertificate, AnUntrustedOneFailsTheLoad) {
  // The certificate is left untrusted from the start, before any browser can connect.
  ProgramUnderTest program(/*trustSiteCertificate=*/false);
  ServeTestPage(program.Site());
  program.SetOnline(true);
  program.StartLoader();
  TMainForm& form = program.CreateMainForm();
  form.Form.Show();
  // The page's browser shows the error page. (The window's title may not keep it: the hidden update
  // browser fails the same way, and its title change puts the program's own title back.)
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return form.WVBrowser1.DocumentTitle() == platform::kErrorPageTitle; }))
      << "page title: " << form.WVBrowser1.DocumentTitle();
  // The load fails at the certificate, so the page request itself must never reach the site.
  EXPECT_EQ(program.Site().RequestCount(demo_site::kPlayerPagePath), 0u);
}

}  // namespace
