// The browser engine starts before the main window, in the profile folder beside the
// executable, and FormShow then wipes that folder under it. The web application must still
// keep its cookies and its local storage afterwards.

#include "dialog_watch.h"
#include "program_under_test.h"
#include "site_paths.h"
#include "update_check_events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/main_form.h"

#include <filesystem>
#include <string>

namespace {

using testing::IsEmpty;

// On its first load the page stores a cookie and a local-storage item and loads itself again;
// on the second it tells in its title what it found.
constexpr char kStoringPage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>Guardando</title>
</head><body><script>
if (window.name !== "releida") {
  document.cookie = "guardada=1; max-age=3600; path=/; secure";
  localStorage.setItem("guardado", "1");
  window.name = "releida";
  location.reload();
} else {
  document.title = "cookie:" + (document.cookie.indexOf("guardada=1") >= 0 ? "si" : "no") +
                   " almacenamiento:" + (localStorage.getItem("guardado") === "1" ? "si" : "no");
}
</script></body></html>)";
constexpr char kBothKept[] = "cookie:si almacenamiento:si";

struct WipeCase {
  const char* name;
  unsigned pauseMilliseconds;
};

void PrintTo(const WipeCase& wipeCase, std::ostream* out) { *out << wipeCase.name; }

class ProfileWipe : public testing::TestWithParam<WipeCase> {};

TEST_P(ProfileWipe, LeavesThePageItsCookiesAndLocalStorage) {
  ProgramUnderTest program;
  program.Site().SetPage(demo_site::kPlayerPagePath, {kStoringPage, "text/html; charset=utf-8", {}, 200});
  program.SetOnline(true);
  program.KeepProfileBesideTheExecutable();
  program.StartLoader();

  MainFormSettings settings = ProgramUnderTest::kShortPauses;
  settings.ShowPauseMilliseconds = GetParam().pauseMilliseconds;
  TMainForm& form = program.CreateMainForm(settings);
  LeaveOutTheUpdateCheck(form);
  const std::filesystem::path earlierRun = program.ProfileFolder() / "left-by-an-earlier-run";
  std::filesystem::create_directories(earlierRun);
  DialogWatch unexpectedDialogs;
  form.Form.Show();
  EXPECT_FALSE(std::filesystem::exists(earlierRun)) << "FormShow wipes the folder the engine runs in";

  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return form.Form.Caption() == kBothKept; }))
      << "title: " << form.Form.Caption();
  EXPECT_EQ(program.Site().RequestCount(demo_site::kPlayerPagePath), 2u) << "the page and its reload";
  EXPECT_THAT(unexpectedDialogs.Seen(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWipe,
                         testing::Values(WipeCase{"RightAfterTheEngineStarts", 0},
                                         WipeCase{"AfterTheProgramsPause", 1000}),
                         [](const testing::TestParamInfo<WipeCase>& info) { return std::string(info.param.name); });

}  // namespace
