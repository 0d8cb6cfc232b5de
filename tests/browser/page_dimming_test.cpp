#include "recording_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

TEST(PageDimming, DoesNothingBeforeTheBrowserExists) {
  ProgramUnderTest program;
  program.SetOnline(true);
  TMainForm& form = program.CreateMainForm();
  form.DimPage();
  form.RestorePage();
  EXPECT_FALSE(form.WVBrowser1.Initialized());
}

// The filter is set and cleared in the page whatever the host and the connection: the dialogs
// it frames come in any state.
TEST(PageDimming, SetsAndClearsTheBrightnessFilterOfThePage) {
  RecordingPage page;
  TMainForm& form = page.Form();
  ASSERT_TRUE(page.Forget());
  form.WVWindowParent1.SetVisible(false);
  page.Program().SetOnline(false);

  form.DimPage();
  ASSERT_TRUE(page.WaitFor("filter brightness(50%)")) << testing::PrintToString(page.Seen());
  form.RestorePage();
  ASSERT_TRUE(page.WaitFor("filter none")) << testing::PrintToString(page.Seen());
  EXPECT_THAT(page.Seen(), ElementsAre("filter brightness(50%)", "filter none"));
}

}  // namespace
