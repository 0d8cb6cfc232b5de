#include "dialog_answerer.h"
#include "dialog_watch.h"
#include "program_under_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

enum class Handler { MainBrowser, UpdateBrowser };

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
  const unsigned probesBefore = program.Site().ProbeConnectionCount();

  const std::string text = "No se pudo crear el navegador (prueba).";
  std::optional<DialogAnswerer> answerer;
  std::optional<DialogWatch> unexpectedDialogs;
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
    EXPECT_THAT(answerer->Texts(), ElementsAre(text));
  } else {
    EXPECT_THAT(unexpectedDialogs->Seen(), IsEmpty());
  }
  EXPECT_EQ(program.Site().ProbeConnectionCount() - probesBefore, unsigned(hostVisible && online));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserCreationError,
                         testing::Combine(testing::Values(Handler::MainBrowser, Handler::UpdateBrowser),
                                          testing::Bool(), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Handler::MainBrowser ? "Main" : "Update") +
                                  (std::get<1>(info.param) ? "HostShown" : "HostHidden") +
                                  (std::get<2>(info.param) ? "Online" : "Offline");
                         });

}  // namespace
