/*
 * Checks the caption bar of the main window on a real screen: where its parts lie, what its
 * buttons show and tell assistive tools, what their click action sets off, and how they light up
 * under the mouse. The tests share one table of expected button values, read through member
 * pointers into the form of a freshly opened window. Changes to the window arrive through the
 * event loop, so a test acts, runs the loop until the expected state is there, and then checks it.
 */
#include "desktop_pointer.h"
#include "dialog_answerer.h"
#include "platform/event_loop.h"
#include "shown_window.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using desktop::Rect;

void ResizeWindow(TMainForm& form, int width, int height) {
  // GTK only passes the request on here; the new size comes later through the loop. Waiting for
  // the close button to end at the new width as well means that the contents have been laid out
  // again, not just the window.
  gtk_window_resize(GTK_WINDOW(form.Form.Window()), width, height);
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] {
    return form.Form.Width() == width && form.Form.Height() == height &&
           desktop::InWindow(form.LabelClose).Right() == width;
  })) << form.Form.Width() << " x " << form.Form.Height();
}

struct CaptionButton {
  const char* name;
  // A member pointer rather than a label, because the table is built before any form exists and
  // serves a new form in each test.
  platform::Label TMainForm::*label;
  // Measured from the window's right edge to the button's left edge.
  int distanceFromRightEdge;
  const char* glyph;
  const char* hint;
  platform::TCursor cursor;
  // Red is in the lowest byte: 0x1C2BC4 is red C4, green 2B, blue 1C.
  platform::TColor hoverColor;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of CaptionButton; a
// failing parameterized test then shows the label's name instead of raw bytes.
void PrintTo(const CaptionButton& button, std::ostream* out) { *out << button.name; }

// The distances fall by 44, the width of a button, so the buttons touch and the last one ends at
// the window's edge. A new button has to keep that step.
const CaptionButton kCaptionButtons[] = {
    {"LabelMenu", &TMainForm::LabelMenu, 220, "\u2630", "Menú", platform::crDefault, 0x2D2D2D},
    {"LabelAyuda", &TMainForm::LabelAyuda, 176, "?", "Abrir la ayuda", platform::crHelp, 0x2D2D2D},
    {"LabelMinimize", &TMainForm::LabelMinimize, 132, "\u23AF", "Minimizar aplicación", platform::crDefault, 0x2D2D2D},
    {"LabelMaximize", &TMainForm::LabelMaximize, 88, "\u25A2", "Maximizar aplicación", platform::crDefault, 0x2D2D2D},
    {"LabelClose", &TMainForm::LabelClose, 44, "\u2715", "Cerrar aplicación", platform::crDefault, 0x1C2BC4},
};

// Works out the expected places from the form's present size, so it holds before and after a
// resize: at width 1378 LabelClose starts at 1334, at 1700 it starts at 1656.
void ExpectTitleBarLaidOutFor(TMainForm& form) {
  const int width = form.Form.Width();
  const int height = form.Form.Height();
  SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
  for (const CaptionButton& button : kCaptionButtons) {
    const Rect at = desktop::InWindow(form.*button.label);
    EXPECT_EQ(at.x, width - button.distanceFromRightEdge) << button.name;
    EXPECT_EQ(at.y, 0) << button.name;
    EXPECT_EQ(at.width, 44) << button.name;
    EXPECT_EQ(at.height, 32) << button.name;
  }
  const Rect caption = desktop::InWindow(form.CaptionForm);
  EXPECT_EQ(caption.x, 0);
  EXPECT_EQ(caption.width, width);
  EXPECT_EQ(caption.height, 32);
  GtkWidget* title = gtk_bin_get_child(GTK_BIN(form.CaptionForm.Widget()));
  // One pixel of tolerance absorbs the rounding of halves. At width 1700 the centre is 850; a
  // title centred in the space left of the buttons would be at 740 and fail.
  EXPECT_NEAR(desktop::InWindow(platform::Control(title)).CenterX(), width / 2, 1) << "title centred on the whole bar";

  const Rect logo = desktop::InWindow(form.ImageIcono);
  EXPECT_EQ(logo.x, 12);
  EXPECT_EQ(logo.y, 8);
  EXPECT_EQ(logo.width, 16);
  EXPECT_EQ(logo.height, 16);

  const Rect right = desktop::InWindow(form.PnlRight);
  EXPECT_EQ(right.x, width - 10);
  EXPECT_EQ(right.y, 32);
  EXPECT_EQ(right.width, 10);
  // 42 is the 32 of the caption plus the 10 of the bottom strip, so at height 950 the right strip
  // is 908 high and ends at 940, where the bottom strip begins.
  EXPECT_EQ(right.height, height - 42);
  const Rect bottom = desktop::InWindow(form.PnlBottom);
  EXPECT_EQ(bottom.x, 0);
  EXPECT_EQ(bottom.y, height - 10);
  EXPECT_EQ(bottom.width, width);
  EXPECT_EQ(bottom.height, 10);
}

TEST(TitleBar, KeepsItsButtonsAtTheRightEdgeAndItsTitleCentredWhenResized) {
  ShownWindow window;
  TMainForm& form = window.Form();
  EXPECT_EQ(form.Form.Width(), 1378);
  ExpectTitleBarLaidOutFor(form);
  ResizeWindow(form, 1700, 950);
  ExpectTitleBarLaidOutFor(form);
}

TEST(TitleBar, ShowsItsGlyphsHintsAndCursorsAndNamesEachButtonByItsHint) {
  ShownWindow window;
  TMainForm& form = window.Form();
  EXPECT_EQ(form.CaptionForm.Caption(), "Quelvo Player");
  EXPECT_EQ(form.CaptionForm.Hint(), "");
  for (const CaptionButton& button : kCaptionButtons) {
    const platform::Label& label = form.*button.label;
    EXPECT_EQ(label.Caption(), button.glyph) << button.name;
    EXPECT_EQ(label.Hint(), button.hint) << button.name;
    AtkObject* accessible = gtk_widget_get_accessible(label.Widget());
    EXPECT_STREQ(atk_object_get_name(accessible), button.hint) << button.name;
    EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_PUSH_BUTTON) << button.name;
    // Stops the test here, since the ATK_ACTION calls below need an object that implements the
    // interface.
    ASSERT_TRUE(ATK_IS_ACTION(accessible)) << button.name << " offers no action";
    EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(accessible)), 1) << button.name;
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(accessible), 0), "click") << button.name;
    EXPECT_EQ(label.Cursor(), button.cursor) << button.name;
    EXPECT_EQ(label.Color(), platform::clBlack) << button.name;
  }
  EXPECT_EQ(form.PnlBottom.Cursor(), platform::crSizeNS);
  EXPECT_EQ(form.PnlRight.Cursor(), platform::crSizeWE);
}

// Each caption button's "click" action runs the button's click handler, from the window's loop
// once the action has returned.
TEST(TitleBar, EachButtonsClickActionRunsItsClickHandlerAfterReturning) {
  ShownWindow window;
  TMainForm& form = window.Form();
  for (const CaptionButton& button : kCaptionButtons) {
    platform::Label& label = form.*button.label;
    // The handler refers to this counter, so the click has to arrive before this pass of the loop
    // ends; the wait at the end sees to that.
    int clicks = 0;
    label.SetOnClick([&clicks] { ++clicks; });
    AtkObject* accessible = gtk_widget_get_accessible(label.Widget());
    ASSERT_TRUE(ATK_IS_ACTION(accessible)) << button.name << " offers no action";
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(accessible), 0)) << button.name;
    // The loop has not run since the action returned, so a count of 1 here would mean that the
    // handler ran inside the call.
    EXPECT_EQ(clicks, 0) << button.name << ": the click ran inside the action";
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return clicks == 1; })) << button.name;
  }
}

// An assistive tool presses the close button through its "click" action; the call is answered at
// once, and the exit question that the click opens is read and answered through the tool as well.
TEST(TitleBar, TheCloseButtonsClickActionAsksBeforeClosing) {
  ShownWindow window;
  TMainForm& form = window.Form();
  // Started before the press, so that it is already there when the question opens.
  DialogAnswerer answerer("No");
  std::string pressLog;
  // Runs in the background because this process must keep its event loop turning to answer the
  // tool; a blocking wait would leave the call unanswered.
  CommandInBackground press(
      PythonToolCommand(QUELVO_PRESS_BUTTON_SCRIPT, std::to_string(getpid()) + " 'Cerrar aplicación' 30"),
      [&pressLog](const std::string& line) { pressLog += line + "\n"; });
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return press.Done(); }));
  ASSERT_TRUE(press.Finish()) << pressLog;
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return answerer.Done(); }, std::chrono::seconds(90)));
  ASSERT_TRUE(answerer.Finish()) << answerer.Log();
  EXPECT_EQ(answerer.Title(), "Quelvo Player");
  EXPECT_THAT(answerer.Texts(), testing::Contains("¿Estás seguro de que deseas cerrar la aplicación?"));
  // The answer was "No", so the window has to stay.
  EXPECT_TRUE(form.Form.IsShowing());
}

// A colour as the screen's pixels give it (0xRRGGBB).
std::uint32_t OnScreenRGB(platform::TColor color) {
  // Swaps the outer bytes and keeps green in place: 0x1C2BC4 becomes 0xC42B1C. Greys such as
  // 0x2D2D2D and black come out unchanged.
  return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// Holds no state of its own; it gives each caption button a separate test with its own window.
class HoverColour : public testing::TestWithParam<CaptionButton> {};

// What the screen shows, not only what the control was told.
TEST_P(HoverColour, LightsTheButtonUnderTheMouseAndTurnsBlackWhenItLeaves) {
  const CaptionButton& button = GetParam();
  ShownWindow window;
  TMainForm& form = window.Form();
  const platform::Label& label = form.*button.label;
  // Taken once and used to the end, which relies on the window staying where it is.
  const Rect at = desktop::OnScreen(label);
  const Rect whole = desktop::OnScreen(form.Form);

  // Starting from the middle of the window, with that move already handled, makes the next move a
  // real entry into the button.
  desktop::MoveMouse(whole.CenterX(), whole.CenterY());
  platform::ProcessPendingEvents();
  desktop::MoveMouse(at.CenterX(), at.CenterY());
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] {
    // The pixel is read near the button's corner, while the mouse rests at its centre.
    return label.Color() == button.hoverColor && desktop::ScreenPixel(at.x + 3, at.y + 3) == OnScreenRGB(button.hoverColor);
  }, std::chrono::seconds(10)))
      << std::hex << "control " << label.Color() << ", screen " << desktop::ScreenPixel(at.x + 3, at.y + 3);

  desktop::MoveMouse(whole.CenterX(), whole.CenterY());
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] {
    return label.Color() == platform::clBlack && desktop::ScreenPixel(at.x + 3, at.y + 3) == 0;
  }, std::chrono::seconds(10)))
      << std::hex << "control " << label.Color() << ", screen " << desktop::ScreenPixel(at.x + 3, at.y + 3);
}

// Uses the label's name as the test's suffix, as in LabelClose; GoogleTest accepts letters, digits
// and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(CaptionButtons, HoverColour, testing::ValuesIn(kCaptionButtons),
                         [](const testing::TestParamInfo<CaptionButton>& info) { return std::string(info.param.name); });

}  // namespace
