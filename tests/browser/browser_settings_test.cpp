#include "desktop_pointer.h"
#include "page_input.h"
#include "recording_page.h"
#include "site_paths.h"
#include "web_processes.h"

#include "platform/gtk/desktop/display_facts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing::Contains;
using testing::Not;
using testing::StartsWith;

using enum platform::VirtualKey;
constexpr platform::VirtualKey kCtrl = Control, kShift = Shift, kPlusKey = Plus, kMinusKey = Minus,
                               kKeypadPlus = KeypadAdd, kKeypadMinus = KeypadSubtract, kR = R, kF5 = F5, kX = X;

// Everything a user would try on the page: zoom keys, Ctrl with the wheel, a pinch, reload
// keys, a right click; then a plain key, whose arrival means all the rest was dealt with.
void TryEverything(TMainForm& form) {
  const std::vector<platform::KeyPress> keys{
      {kCtrl, true},        {kPlusKey, true},     {kPlusKey, false},     {kShift, true},  {kPlusKey, true},
      {kPlusKey, false},    {kShift, false},      {kMinusKey, true},     {kMinusKey, false}, {kKeypadPlus, true},
      {kKeypadPlus, false}, {kKeypadMinus, true}, {kKeypadMinus, false}, {kR, true},      {kR, false},
      {kCtrl, false},       {kF5, true},          {kF5, false},
  };
  form.WVWindowParent1.SetFocus();
  platform::SendKeyPresses(form.WVWindowParent1, keys);
  CtrlWheelOverPage(form.WVWindowParent1, true);
  CtrlWheelOverPage(form.WVWindowParent1, false);
  PinchPage(form.WVWindowParent1, 2.0);
  RightClickPage(form.WVWindowParent1);
  const platform::KeyPress marker[] = {{kX, true}, {kX, false}};
  platform::SendKeyPresses(form.WVWindowParent1, marker);
}

// As the engine itself reports them once the browser is made; what the other settings hold back
// is tried on the page below.
TEST(BrowserSettings, AreInPlaceBeforeThePageLoads) {
  std::optional<bool> devToolsAtCreation;
  RecordingPage page(ProgramUnderTest::kShortPauses, [&](TMainForm& form) {
    form.WVBrowser1.OnAfterCreated = [&form, &devToolsAtCreation, original = form.WVBrowser1.OnAfterCreated] {
      original();
      devToolsAtCreation = form.WVBrowser1.DevToolsEnabled();
    };
  });
  EXPECT_EQ(devToolsAtCreation, false);
  EXPECT_EQ(page.Form().WVBrowser1.ZoomFactor(), 1.0);
  EXPECT_EQ(page.Ask("devicePixelRatio"), "1");
}

// The test desktops (a virtual X server, and a Wayland compositor drawing with pixman) have no
// graphics processor: the look at the display at start tells so, without loading OpenGL.
TEST(DisplayFacts, TellTheTestDesktopHasNoGraphicsProcessor) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  const platform::DisplayFacts facts = platform::gtk::ProbeDisplayFacts(gdk_display_get_default());
  EXPECT_NE(facts.windowSystem, platform::DisplayFacts::WindowSystem::Other);
  EXPECT_FALSE(facts.x11ServerSharesBuffers) << "the virtual X server has no DRI3";
  EXPECT_EQ(platform::ChoosePageRendering(facts), platform::PageRendering::Software);
}

// No graphics processor draws on the test desktops: both browsers paint without compositing from
// before the first page on.
TEST(BrowserSettings, PaintWithoutCompositingOnTheVirtualDisplay) {
  std::optional<platform::PageRendering> atCreation;
  RecordingPage page(ProgramUnderTest::kShortPauses, [&](TMainForm& form) {
    form.WVBrowser1.OnAfterCreated = [&form, &atCreation, original = form.WVBrowser1.OnAfterCreated] {
      original();
      atCreation = form.WVBrowser1.Rendering();
    };
  });
  TMainForm& form = page.Form();
  EXPECT_EQ(atCreation, platform::PageRendering::Software);
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.WVBrowserActualizacion.Initialized(); }));
  EXPECT_EQ(form.WVBrowserActualizacion.Rendering(), platform::PageRendering::Software);
  EXPECT_EQ(form.WVBrowser1.Rendering(), platform::PageRendering::Software);
}

// The OpenGL drivers (Mesa's *_dri.so, and LLVM with its software rasterizer) that a process has
// mapped.
std::vector<std::string> OpenGlDriversOf(const std::string& pid) {
  std::vector<std::string> drivers;
  std::ifstream maps("/proc/" + pid + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const std::string file = line.substr(line.find_last_of(' ') + 1);
    const std::string name = file.substr(file.find_last_of('/') + 1);
    if ((name.ends_with("_dri.so") || name.starts_with("libLLVM")) && std::ranges::count(drivers, name) == 0)
      drivers.push_back(name);
  }
  return drivers;
}

// Where no graphics processor draws, the program's own process loads no OpenGL driver, neither for
// the toolkit nor for the engine; the page keeps its WebGL, drawn in the web process as before.
TEST(SoftwareDrawing, LeavesOpenGlToTheWebProcess) {
  RecordingPage page;
  EXPECT_EQ(page.Ask("!!document.createElement('canvas').getContext('webgl')"), "true");
  EXPECT_THAT(OpenGlDriversOf("self"), testing::IsEmpty());
  const std::vector<pid_t> webProcesses = WebProcessesOfThisProgram();
  ASSERT_FALSE(webProcesses.empty());
  EXPECT_THAT(OpenGlDriversOf(std::to_string(webProcesses.front())), Not(testing::IsEmpty()));
}

TEST(BrowserSettings, LeaveTheUserNoZoomNoReloadAndNoMenuOfTheBrowser) {
  RecordingPage page;
  TMainForm& form = page.Form();
  ASSERT_TRUE(page.Forget());
  const unsigned loads = page.Program().Site().RequestCount(demo_site::kPlayerPagePath);

  // The engine drops wheel events that come before the page has the pointer: the real pointer
  // comes over the page first, where the clicks and the wheel are made, and the page says when
  // it has it.
  form.WVBrowser1.ExecuteScript("addEventListener('mousemove', () => note('pointer'), {once: true});");
  const desktop::Rect host = desktop::OnScreen(form.WVWindowParent1);
  desktop::MoveMouse(host.x + 60, host.y + 60);
  ASSERT_TRUE(page.WaitFor("pointer")) << testing::PrintToString(page.Seen());
  ASSERT_TRUE(page.Forget());

  TryEverything(form);
  // The engine hands the pointer's events (the wheel, the right click) to the page on a way of their
  // own, which may end after the keys': the last key, the wheel and the menu's event are waited for.
  const auto arrived = [&](const char* entry) { return std::ranges::count(page.Seen(), entry) > 0; };
  ASSERT_TRUE(ProgramUnderTest::RunUntil(
      [&] { return arrived("keyup x trusted") && arrived("wheel ctrl") && arrived("contextmenu"); }))
      << testing::PrintToString(page.Seen());
  const std::vector<std::string> seen = page.Seen();
  // Everything reached the page (a reload would have wiped this record) and the page alone.
  EXPECT_THAT(seen, Contains("keydown F5 trusted"));
  EXPECT_THAT(seen, Contains("keydown r trusted ctrl"));
  EXPECT_THAT(seen, Contains("wheel ctrl"));
  EXPECT_THAT(seen, Contains("contextmenu"));
  EXPECT_THAT(seen, Not(Contains(StartsWith("scale"))));
  EXPECT_EQ(page.Program().Site().RequestCount(demo_site::kPlayerPagePath), loads);
  EXPECT_EQ(form.WVBrowser1.ZoomFactor(), 1.0);
  EXPECT_EQ(page.Ask("visualViewport.scale"), "1");
  EXPECT_EQ(page.Ask("devicePixelRatio"), "1");
  EXPECT_FALSE(PopupMenuShowing());
}

// The same input with the browser's own settings left as they come: the check above sees the
// menu when it is not held back. (A pinch made this way does not zoom even then, so the pinch
// check above can only tell that nothing changed.)
TEST(BrowserSettings, WithoutThemTheBrowsersMenuOpens) {
  RecordingPage page(ProgramUnderTest::kShortPauses,
                     [](TMainForm& form) { form.WVBrowser1.OnAfterCreated = nullptr; });
  TMainForm& form = page.Form();
  ASSERT_TRUE(page.Forget());
  TryEverything(form);
  ASSERT_TRUE(page.WaitFor("keyup x trusted")) << testing::PrintToString(page.Seen());
  EXPECT_TRUE(ProgramUnderTest::RunUntil([] { return PopupMenuShowing(); }, std::chrono::seconds(5)));
}

}  // namespace
