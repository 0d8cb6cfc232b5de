#include "recording_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

// Dimmed before its browser exists (a dialog at start), the page still comes up at full
// brightness: the dimming is not kept for later.
TEST(PageDimming, BeforeTheBrowserExistsLeavesNothingForThePage) {
  RecordingPage page(ProgramUnderTest::kShortPauses, [](TMainForm& form) {
    ASSERT_FALSE(form.WVBrowser1.Initialized());
    form.DimPage();
  });
  EXPECT_EQ(page.Ask("'[' + document.documentElement.style.filter + ']'"), "[]");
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
