#include "default_browser_recorder.h"
#include "recording_page.h"
#include "site_paths.h"
#include "toplevel_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::UnorderedElementsAre;

std::size_t WindowCount() { return ToplevelWindows().size(); }

// Web addresses asked for in a new window go to the user's browser; other addresses are refused;
// the program opens no window and its page stays where it is.
TEST(NewWindowRequests, OpenWebAddressesInTheDefaultBrowserAndRefuseTheRest) {
  DefaultBrowserRecorder defaultBrowser;
  RecordingPage page;
  TMainForm& form = page.Form();
  const std::size_t windows = WindowCount();
  const unsigned loads = page.Program().Site().RequestCount(demo_site::kPlayerPagePath);

  for (const char* address : {"https://localhost:9/ayuda", "javascript:note('javascript')", "file:///etc/hostname",
                              "data:text/html,<p>datos</p>", "http://localhost:9/inicio"})
    form.WVBrowser1.ExecuteScript(std::string("window.open(\"") + address + "\", \"_blank\");");

  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return defaultBrowser.OpenedAddresses().size() >= 2; }))
      << testing::PrintToString(defaultBrowser.OpenedAddresses());
  // The refused ones had their turn before the last address arrived; give a late one a moment.
  EXPECT_EQ(page.Ask("'done'"), "done");
  EXPECT_THAT(defaultBrowser.OpenedAddresses(),
              UnorderedElementsAre("https://localhost:9/ayuda", "http://localhost:9/inicio"));
  EXPECT_EQ(WindowCount(), windows);
  EXPECT_EQ(page.Program().Site().RequestCount(demo_site::kPlayerPagePath), loads);
  // Focus entries come from the update check giving the page the focus; nothing else was noted.
  std::vector<std::string> entries = page.Seen();
  std::erase(entries, "focus");
  EXPECT_THAT(entries, testing::ElementsAre("answer done")) << "the page's own script did not run javascript:";
}

}  // namespace
