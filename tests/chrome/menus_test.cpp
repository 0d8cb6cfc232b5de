#include "desktop_pointer.h"
#include "menu_reader.h"
#include "shown_window.h"
#include "synthesized_input.h"

#include <gtk/gtk.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAreArray;

// Screen readers get the shortcut in the toolkit's accelerator notation; the menu shows "Alt+F4".
const char kExitItem[] = "Salir\t<Alt>F4";

struct MainMenuCase {
  const char* name;
  bool hostShown;
  bool probeAnswers;
  std::vector<std::string> items;
};

void PrintTo(const MainMenuCase& c, std::ostream* out) { *out << c.name; }

class MainMenu : public testing::TestWithParam<MainMenuCase> {};

// The menu is read from the screen as a screen reader reads it, after a real mouse entered the
// menu button and clicked it.
TEST_P(MainMenu, OpensCentredOnThePointerWithTheItemsTheConnectionAllows) {
  const MainMenuCase& c = GetParam();
  ShownWindow window(c.hostShown);
  TMainForm& form = window.Form();
  window.Program().SetOnline(c.probeAnswers);

  const desktop::Rect whole = desktop::OnScreen(form.Form);
  const desktop::Rect button = desktop::OnScreen(form.LabelMenu);
  desktop::MoveMouse(whole.CenterX(), whole.CenterY());
  platform::ProcessPendingEvents();
  desktop::MoveMouse(button.CenterX(), button.CenterY());
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.LabelMenu.Color() != platform::clBlack; }));

  MenuReader reader;
  desktop::Click();
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return reader.Done(); }));
  ASSERT_TRUE(reader.Finish()) << reader.Log();
  EXPECT_THAT(reader.Items(), ElementsAreArray(c.items)) << reader.Log();
  EXPECT_NEAR(reader.Left() + reader.Width() / 2, button.CenterX(), 2) << reader.Log();
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return !form.PopupMenu.IsOpen(); }));
}

const std::vector<std::string> kOfflineItems{"-", "Ver análisis viral", "Reportar problema", "-", kExitItem};

INSTANTIATE_TEST_SUITE_P(
    Connection, MainMenu,
    testing::Values(MainMenuCase{"Online", true, true,
                                 {"Abrir", "-", "Abrir historial de descargas", "Cerrar historial de descargas", "-",
                                  "Buscar actualización", "Ver análisis viral", "Reportar problema", "-",
                                  "Acerca de ...", "-", kExitItem}},
                    MainMenuCase{"HostHidden", false, true, kOfflineItems},
                    MainMenuCase{"ProbeFails", true, false, kOfflineItems}),
    [](const testing::TestParamInfo<MainMenuCase>& info) { return std::string(info.param.name); });

class SystemMenu : public testing::TestWithParam<int> {};

TEST_P(SystemMenu, OpensAtThePointerFromEitherButtonOnTheLogo) {
  const int mouseButton = GetParam();
  ShownWindow window;
  TMainForm& form = window.Form();
  const desktop::Rect logo = desktop::OnScreen(form.ImageIcono);
  desktop::MoveMouse(logo.CenterX(), logo.CenterY());
  platform::ProcessPendingEvents();

  MenuReader reader;
  desktop::Click(mouseButton);
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return reader.Done(); }));
  ASSERT_TRUE(reader.Finish()) << reader.Log();
  EXPECT_THAT(reader.Items(), ElementsAreArray({"Minimizar", "Maximizar", "-", "Cerrar\t<Alt>F4"})) << reader.Log();
  EXPECT_NEAR(reader.Left(), logo.CenterX(), 2) << reader.Log();
}

INSTANTIATE_TEST_SUITE_P(LeftAndRight, SystemMenu, testing::Values(1, 3),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 1 ? "LeftButton" : "RightButton");
                         });

// A Wayland desktop without a seat (no keyboard, no pointer) has no input for a menu to take:
// the click's handler comes back with the menu closed instead of waiting for it.
TEST(MenusWithoutASeat, ComeBackClosed) {
  ShownWindow window(true);
  if (gdk_display_get_default_seat(gdk_display_get_default()) != nullptr) GTEST_SKIP() << "this desktop has a seat";
  TMainForm& form = window.Form();
  form.LabelMenuClick();
  EXPECT_FALSE(form.PopupMenu.IsOpen());
  form.ImageIconoClick();
  EXPECT_FALSE(form.PopupMenuSistema.IsOpen());
}

}  // namespace
