/*
 * Checks when failures of the browser engine reach the user. One group calls the main form's two
 * creation error handlers directly, with the host shown or hidden and the computer online or
 * offline, and counts dialogs and probes. The other makes the loader's set-up fail and follows the
 * message from the loader to the dialog that FormShow opens. A last test looks at the message text
 * alone, without a form.
 */
#include "dialog_answerer.h"
#include "dialog_watch.h"
#include "probe_attempts.h"
#include "program_under_test.h"
#include "temporary_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/program_identity.h"
#include "platform/application.h"

#include <fstream>
#include <optional>
#include <string>
#include <tuple>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

enum class Handler { MainBrowser, UpdateBrowser };

void PrintTo(Handler handler, std::ostream* out) { *out << (handler == Handler::MainBrowser ? "main" : "update"); }

// The parameters are the handler called, whether the host is visible and whether the computer is
// online.
class BrowserCreationError : public testing::TestWithParam<std::tuple<Handler, bool, bool>> {};

// Either browser's creation error is told only while the web application is shown and the
// computer is online; with the host hidden not even the probe is made.
TEST_P(BrowserCreationError, IsToldOnlyWhenTheHostIsShownAndOnline) {
  const auto [handler, hostVisible, online] = GetParam();
  ProgramUnderTest program;
  program.StartLoader();
  TMainForm& form = program.CreateMainForm();
  form.WVWindowParent1.SetVisible(hostVisible);
  program.SetOnline(online);
  const ProbeAttempts probes;

  const std::string text = "No se pudo crear el navegador (prueba).";
  std::optional<DialogAnswerer> answerer;
  std::optional<DialogWatch> unexpectedDialogs;
  // Exactly one of the two is created, and before the handler is called, so that a dialog opened
  // during the call is either answered or recorded as unexpected.
  if (hostVisible && online)
    answerer.emplace("Aceptar");
  else
    unexpectedDialogs.emplace();

  if (handler == Handler::MainBrowser)
    form.WVBrowser1InitializationError(-2147467259, text);
  else
    form.WVBrowserActualizacionInitializationError(-2147467259, text);

  if (answerer) {
    ASSERT_TRUE(answerer->Finish()) << answerer->Log();
    EXPECT_EQ(answerer->Title(), "Quelvo Player");
    // The dialog holds the text and nothing else, so the error code passed to the handler must not
    // show up in it.
    EXPECT_THAT(answerer->Texts(), ElementsAre(text));
  } else {
    EXPECT_THAT(unexpectedDialogs->Seen(), IsEmpty());
  }
  // The flag converts to 1 or 0. Shown but offline therefore still expects one probe, though no
  // dialog: the probe is how the program learns that it is offline.
  EXPECT_EQ(probes.Count(), unsigned(hostVisible)) << "the probe is asked only while the host is shown";
}

// Combine yields 2 x 2 x 2 = 8 cases, and the generator builds a distinct name for each, such as
// "MainHostShownOffline".
INSTANTIATE_TEST_SUITE_P(Cases, BrowserCreationError,
                         testing::Combine(testing::Values(Handler::MainBrowser, Handler::UpdateBrowser),
                                          testing::Bool(), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Handler::MainBrowser ? "Main" : "Update") +
                                  (std::get<1>(info.param) ? "HostShown" : "HostHidden") +
                                  (std::get<2>(info.param) ? "Online" : "Offline");
                         });

struct LoaderFailureCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing; each
  // receives the program it has to spoil.
  void (*cause)(ProgramUnderTest&);
  const char* reason;
};

void PrintTo(const LoaderFailureCase& failure, std::ostream* out) { *out << failure.name; }

class LoaderFailure : public testing::TestWithParam<LoaderFailureCase> {};

// Whatever part of the browser engine's set-up fails, the failure is known as soon as Start()
// returns, so that FormShow tells it; the loader never becomes ready afterwards.
TEST_P(LoaderFailure, IsKnownWhenStartReturnsAndToldByFormShow) {
  ProgramUnderTest program;
  // The cause has to be in place before StartLoader, since the error is expected right after it,
  // with no events processed in between.
  GetParam().cause(program);
  program.SetOnline(true);
  program.StartLoader();
  ASSERT_TRUE(program.Loader().InitializationError());
  EXPECT_THAT(program.Loader().ErrorMessage(), HasSubstr(GetParam().reason));

  TMainForm& form = program.CreateMainForm();
  // Created before Show, because FormShow opens the dialog while the form is being shown.
  DialogAnswerer answerer("Aceptar");
  form.Form.Show();
  ASSERT_TRUE(answerer.Finish()) << answerer.Log();
  EXPECT_THAT(answerer.Texts(), ElementsAre(program.Loader().ErrorMessage()));

  // Counted from the present tick, so three further ticks really pass: time in which a late
  // initialization of the loader or the browser would come to light.
  const auto ticks = form.Timer1.TickCount();
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.Timer1.TickCount() >= ticks + 3; }));
  EXPECT_FALSE(program.Loader().Initialized());
  EXPECT_FALSE(form.WVBrowser1.Initialized());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, LoaderFailure,
    testing::Values(
        LoaderFailureCase{"ProfileFolderBlocked", [](ProgramUnderTest& program) { program.BlockProfileFolder(); },
                          "no se pudo crear la carpeta de datos"},
        LoaderFailureCase{"TrustedCertificateInvalid",
                          [](ProgramUnderTest& program) {
                            program.TrustCertificate(
                                "-----BEGIN CERTIFICATE-----\nbm8gY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n");
                          },
                          "el certificado de confianza no es válido"}),
    [](const testing::TestParamInfo<LoaderFailureCase>& info) { return std::string(info.param.name); });

TEST(LoaderFailureText, ShowsAFolderPathThatIsNotUtf8AsValidText) {
  // This test does without ProgramUnderTest, so it initializes the application itself before it
  // creates a loader.
  platform::InitializeApplication(ProgramIdentity());
  const TemporaryFolder base("quelvo-loader-");
  // The bytes 0xff and 0xfe occur nowhere in valid UTF-8, but a Linux file name may contain them.
  const std::string blocked = base.Path().string() + "/Carpeta \xff\xfe";
  // A regular file takes the place of the parent folder, so CustomCache cannot be created beneath
  // it and Start must fail.
  std::ofstream(blocked) << "not a folder";

  {
    platform::BrowserLoader loader(blocked + "/CustomCache");
    loader.Start();
    ASSERT_TRUE(loader.InitializationError());
    // Each invalid byte becomes one replacement character, two in all, while the rest of the path
    // stays readable.
    EXPECT_THAT(loader.ErrorMessage(), HasSubstr("Carpeta \uFFFD\uFFFD/CustomCache"));
    EXPECT_THAT(loader.ErrorMessage(), Not(HasSubstr("\xff")));
  }
}

}  // namespace
