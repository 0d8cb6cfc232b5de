#include "recording_page.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

struct Command {
  const char* name;
  std::function<void(TMainForm&)> click;
  std::vector<std::string> delivered;
};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands{
      {"LabelAyuda", [](TMainForm& form) { form.LabelAyudaClick(); }, {"keydown F1 trusted", "keyup F1 trusted"}},
      {"MenuAbrir",
       [](TMainForm& form) { form.MenuAbrirClick(); },
       // As from a real keyboard, Ctrl's own release still carries Ctrl.
       {"keydown Control trusted ctrl", "keydown a trusted ctrl", "keyup a trusted ctrl", "keyup Control trusted ctrl"}},
      {"MenuAcerca", [](TMainForm& form) { form.MenuAcercaClick(); }, {"keydown F2 trusted", "keyup F2 trusted"}},
  };
  return commands;
}

// Each command reaches the page as the typed keys it stands for, in order, and nothing else.
TEST(PageCommands, DeliverTheirKeysToThePageAsTypedKeys) {
  RecordingPage page;
  TMainForm& form = page.Form();
  for (const Command& command : Commands()) {
    SCOPED_TRACE(command.name);
    ASSERT_TRUE(page.Forget());
    const unsigned probesBefore = page.Program().Site().ProbeConnectionCount();
    command.click(form);
    EXPECT_EQ(page.Program().Site().ProbeConnectionCount(), probesBefore + 1) << "one probe per command";
    ASSERT_TRUE(page.WaitFor(command.delivered.back())) << testing::PrintToString(page.Seen());
    // The focus step may show up first: the page had no focus before the first command.
    std::vector<std::string> keys = page.Seen();
    std::erase(keys, "focus");
    EXPECT_THAT(keys, ElementsAreArray(command.delivered));
  }
}

// With the host hidden nothing is sent and not even the probe is made; off line nothing is sent.
TEST(PageCommands, DeliverNothingWhenTheHostIsHiddenOrTheProgramIsOffline) {
  RecordingPage page;
  TMainForm& form = page.Form();
  auto& site = page.Program().Site();
  ASSERT_TRUE(page.Forget());

  form.WVWindowParent1.SetVisible(false);
  const unsigned probesBefore = site.ProbeConnectionCount();
  for (const Command& command : Commands()) command.click(form);
  form.FocusBrowser();
  EXPECT_EQ(site.ProbeConnectionCount(), probesBefore) << "no probe with the host hidden";
  form.WVWindowParent1.SetVisible(true);

  page.Program().SetOnline(false);
  for (const Command& command : Commands()) command.click(form);
  form.FocusBrowser();
  page.Program().SetOnline(true);

  // A key typed now is the first thing the page hears of; the commands before left no trace.
  const platform::KeyPress marker[] = {{platform::VirtualKey::X, true}, {platform::VirtualKey::X, false}};
  form.WVWindowParent1.SetFocus();
  platform::SendKeyPresses(form.WVWindowParent1, marker);
  ASSERT_TRUE(page.WaitFor("keyup x trusted")) << testing::PrintToString(page.Seen());
  std::vector<std::string> seen = page.Seen();
  std::erase(seen, "focus");
  EXPECT_THAT(seen, ElementsAre("keydown x trusted", "keyup x trusted"));
}

// The program gives the page the focus itself once the update file is read: the test takes it
// back out of the page first, in the active window, and waits until the page has lost it.
TEST(FocusBrowser, MovesTheKeyboardFocusIntoThePage) {
  RecordingPage page;
  TMainForm& form = page.Form();
  GtkWindow* window = GTK_WINDOW(form.Form.Window());
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return gtk_window_is_active(window); }));
  gtk_window_set_focus(window, nullptr);
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return page.Ask("document.hasFocus()") == "false"; }));
  ASSERT_TRUE(page.Forget());
  const unsigned probesBefore = page.Program().Site().ProbeConnectionCount();
  form.FocusBrowser();
  EXPECT_EQ(page.Program().Site().ProbeConnectionCount(), probesBefore + 1);
  EXPECT_TRUE(page.WaitFor("focus")) << testing::PrintToString(page.Seen());
}

}  // namespace
