#include "child_output.h"
#include "desktop_pointer.h"
#include "recording_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Links of the page: one away from the corners, two with very long addresses (one of them a data:
// address of a whole megabyte), one that covers the page's lower-left corner. Never followed: the
// pointer only rests on them.
const std::string kShortAddress = "https://localhost:9/ayuda/inicio?tema=1";
const std::string kLongAddress = "https://localhost:9/descargas/" + std::string(3000, 'a') + "/fin";
constexpr std::size_t kDataBytes = 1 << 20;
const std::string kDataAddress = "data:text/plain," + std::string(kDataBytes, 'a');
const std::string kCornerAddress = "https://localhost:9/descargas/ultima";

// What the label holds of a very long address: its first and last thousand-odd characters.
std::string Cut(const std::string& address) {
  return address.substr(0, 1024) + "…" + address.substr(address.size() - 1024);
}
const std::string kLongAddressShown = Cut(kLongAddress);
const std::string kDataAddressShown = Cut(kDataAddress);

void AddLinks(RecordingPage& page) {
  const std::string script =
      "document.body.insertAdjacentHTML('beforeend', `"
      "<a href='" + kShortAddress + "' style='position: fixed; left: 400px; top: 100px'>Inicio</a>"
      "<a href='" + kLongAddress + "' style='position: fixed; left: 400px; top: 200px'>Descarga larga</a>"
      "<a href='" + kCornerAddress + "' style='position: fixed; left: 0; bottom: 0; width: 300px; height: 40px;"
      " display: block; background: #eee'>Última</a>"
      "<a id='datos' style='position: fixed; left: 400px; top: 300px'>Datos</a>`),"
      " document.getElementById('datos').href = 'data:text/plain,' + 'a'.repeat(" + std::to_string(kDataBytes) + "),"
      " 'links'";
  ASSERT_EQ(page.Ask(script), "links");
}

// Moves the pointer into the page, away from its links: the engine reads the pointer only once the
// page has it.
void PutThePointerInThePage(RecordingPage& page, const desktop::Rect& host) {
  page.Form().WVBrowser1.ExecuteScript("addEventListener('mousemove', () => note('pointer'), {once: true});");
  desktop::MoveMouse(host.x + 800, host.y + 400);
  ASSERT_TRUE(page.WaitFor("pointer")) << testing::PrintToString(page.Seen());
}

// A label of the program as a screen reader reads it.
struct LabelReading {
  bool read = false;
  std::string name;
  std::string text;
  desktop::Rect extents;
  bool focusable = true;
  std::string log;
};

// Waits, through the accessibility bus, until the label named `name` shows (`wanted` "shown") or
// no longer does ("gone"); the event loop runs meanwhile, so that the program answers.
LabelReading ReadLabel(const std::string& name, const char* wanted) {
  LabelReading reading;
  CommandInBackground reader(
      PythonToolCommand(QUELVO_READ_LABEL_SCRIPT, std::to_string(getpid()) + " '" + name + "' " + wanted + " 30"),
      [&reading](const std::string& line) {
        if (line.starts_with("name:"))
          reading.name = line.substr(5);
        else if (line.starts_with("text:"))
          reading.text = line.substr(5);
        else if (line.starts_with("extents:"))
          std::sscanf(line.c_str() + 8, "%d,%d,%d,%d", &reading.extents.x, &reading.extents.y, &reading.extents.width,
                      &reading.extents.height);
        else if (line.starts_with("focusable:"))
          reading.focusable = line == "focusable:yes";
        else
          reading.log += line.substr(0, 200) + "\n";
      });
  ProgramUnderTest::RunUntil([&] { return reader.Done(); }, std::chrono::seconds(60));
  reading.read = reader.Finish();
  return reading;
}

enum class Corner { LowerLeft, LowerRight };
enum class Away { IntoThePage, OntoTheTitleBar, OutOfTheWindow };

struct HoverCase {
  const char* name;
  int x, y;  // where the pointer rests, in the page; y from the page's bottom when negative
  const std::string& shown;  // what the label holds of the link's address, and screen readers read
  Corner corner;
  Away away;
};

// While the pointer rests on a link, its address shows in a label over a lower corner of the page,
// the lower-left one unless the pointer is near it, a very long one cut to its ends, for screen
// readers too; the label never takes the keyboard, and is gone once the pointer leaves the link,
// for the page, the title bar or beyond the window.
TEST(LinkAddress, ShowsWhileThePointerIsOnALinkOverALowerCornerOfThePage) {
  RecordingPage page;
  TMainForm& form = page.Form();
  AddLinks(page);
  const desktop::Rect host = desktop::OnScreen(form.WVWindowParent1);
  const desktop::Rect window = desktop::OnScreen(form.Form);
  const desktop::Rect titleBar = desktop::OnScreen(form.CaptionForm);

  ASSERT_NO_FATAL_FAILURE(PutThePointerInThePage(page, host));

  const HoverCase cases[] = {
      {"a link away from the corners", 405, 108, kShortAddress, Corner::LowerLeft, Away::IntoThePage},
      {"a link with a very long address", 405, 208, kLongAddressShown, Corner::LowerLeft, Away::IntoThePage},
      {"a link with a megabyte data: address", 405, 308, kDataAddressShown, Corner::LowerLeft, Away::IntoThePage},
      {"a link over the lower-left corner", 20, -20, kCornerAddress, Corner::LowerRight, Away::IntoThePage},
      {"a link left for the title bar", 405, 108, kShortAddress, Corner::LowerLeft, Away::OntoTheTitleBar},
      {"a link left for outside the window", 405, 108, kShortAddress, Corner::LowerLeft, Away::OutOfTheWindow},
  };
  for (const HoverCase& hover : cases) {
    SCOPED_TRACE(hover.name);
    desktop::MoveMouse(host.x + hover.x, hover.y >= 0 ? host.y + hover.y : host.y + host.height + hover.y);
    const LabelReading shown = ReadLabel(hover.shown, "shown");
    ASSERT_TRUE(shown.read) << shown.log;
    EXPECT_EQ(shown.name, hover.shown) << "the label's own text, however long the address";
    EXPECT_EQ(shown.text, hover.shown) << shown.text.substr(0, 100);
    EXPECT_FALSE(shown.focusable);
    EXPECT_EQ(shown.extents.y + shown.extents.height, host.y + host.height) << "at the page's bottom";
    if (hover.corner == Corner::LowerLeft)
      EXPECT_EQ(shown.extents.x, host.x) << "in the lower-left corner";
    else
      EXPECT_EQ(shown.extents.Right(), host.Right()) << "in the lower-right corner";
    EXPECT_LE(shown.extents.width, host.width / 2) << "a small label, whatever the address";

    switch (hover.away) {
      case Away::IntoThePage: desktop::MoveMouse(host.x + 800, host.y + 400); break;
      case Away::OntoTheTitleBar: desktop::MoveMouse(titleBar.CenterX(), titleBar.CenterY()); break;
      case Away::OutOfTheWindow: desktop::MoveMouse(window.x - 5, window.y - 5); break;
    }
    const LabelReading gone = ReadLabel(hover.shown, "gone");
    EXPECT_TRUE(gone.read) << gone.log;
  }
}

// The label goes as the pointer leaves the window even while the page is too busy to tell which
// link, if any, is under the pointer: here the page's script runs for a minute, longer than the
// label is waited for.
TEST(LinkAddress, GoesAsThePointerLeavesTheWindowWhileThePageIsBusy) {
  RecordingPage page;
  TMainForm& form = page.Form();
  AddLinks(page);
  const desktop::Rect host = desktop::OnScreen(form.WVWindowParent1);
  const desktop::Rect window = desktop::OnScreen(form.Form);
  ASSERT_NO_FATAL_FAILURE(PutThePointerInThePage(page, host));

  desktop::MoveMouse(host.x + 405, host.y + 108);
  const LabelReading shown = ReadLabel(kShortAddress, "shown");
  ASSERT_TRUE(shown.read) << shown.log;
  // The page asks the site once it is busy (it tells the program nothing until its script ends).
  page.Program().Site().SetPage("/ocupada", {"", "text/plain", {}, 200});
  form.WVBrowser1.ExecuteScript(
      "const request = new XMLHttpRequest(); request.open('GET', '/ocupada', false); request.send();"
      "for (const end = Date.now() + 60000; Date.now() < end;) {}");
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return page.Program().Site().RequestCount("/ocupada") > 0; }));
  desktop::MoveMouse(window.x - 5, window.y - 5);
  const LabelReading gone = ReadLabel(kShortAddress, "gone");
  EXPECT_TRUE(gone.read) << gone.log;
}

}  // namespace
