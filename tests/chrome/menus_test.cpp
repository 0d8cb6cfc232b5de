#include "desktop_pointer.h"
#include "dialog_answerer.h"
#include "menu_reader.h"
#include "platform/timer.h"
#include "shown_window.h"
#include "synthesized_input.h"
#include "toplevel_windows.h"
#include "update_check_events.h"

#include <gtk/gtk.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

using testing::Contains;
using testing::ElementsAreArray;
using testing::StartsWith;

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

// Puts the real pointer over the control and waits until the X server has it there, within the
// control's window: a window the window manager is still placing would let a click land beside
// it, on the desktop, whose own menu (right button) the window manager then holds open with the
// pointer and the keyboard. On Wayland the pointer's events go to the control's window itself.
bool PointerOnto(const platform::Control& control) {
  if (synthesized_input::OnWayland()) {
    const desktop::Rect at = desktop::OnScreen(control);
    desktop::MoveMouse(at.CenterX(), at.CenterY());
    return true;
  }
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(control.Widget()));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  return ProgramUnderTest::RunUntil([&] {
    const desktop::Rect inWindow = desktop::InWindow(control);
    int x = -1;
    int y = -1;
    gdk_window_get_device_position(window, pointer, &x, &y, nullptr);
    if (x >= inWindow.x && x < inWindow.Right() && y >= inWindow.y && y < inWindow.y + inWindow.height) return true;
    const desktop::Rect at = desktop::OnScreen(control);
    desktop::MoveMouse(at.CenterX(), at.CenterY());
    return false;
  }, std::chrono::seconds(10));
}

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
  ASSERT_TRUE(PointerOnto(form.ImageIcono));
  const desktop::Rect logo = desktop::OnScreen(form.ImageIcono);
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

namespace {

// A dialog the chosen command opens: the button the user presses, and the start of a text of it.
struct Answer {
  const char* button;
  const char* text;
};

struct MenuCommandCase {
  const char* name;
  bool systemMenu;
  const char* item;
  MenuChoice how;
  bool online;
  std::vector<Answer> answers;
};

void PrintTo(const MenuCommandCase& c, std::ostream* out) { *out << c.name; }

// Notes, when the first message dialog reaches the screen, whether the call that opened the menu
// had returned and the menu was closed by then. A dialog that the answering tools gave up on is
// closed, so that the test fails instead of waiting for it.
class FirstDialog {
 public:
  FirstDialog(const platform::PopupMenu& menu, const bool& menuCallReturned, std::list<DialogAnswerer>& answerers)
      : look_(10, true) {
    look_.OnTimer = [this, &menu, &menuCallReturned, &answerers] {
      for (GtkWindow* window : ToplevelWindows()) {
        if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_mapped(GTK_WIDGET(window))) continue;
        if (!seen_) afterTheMenu_ = menuCallReturned && !menu.IsOpen();
        seen_ = true;
        bool allGaveUp = true;
        for (DialogAnswerer& answerer : answerers) allGaveUp = allGaveUp && answerer.Done() && !answerer.Finish();
        if (allGaveUp) gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
      }
    };
  }
  bool Seen() const { return seen_; }
  bool AfterTheMenu() const { return afterTheMenu_; }

 private:
  bool seen_ = false;
  bool afterTheMenu_ = false;
  platform::Timer look_;
};

class MenuCommand : public testing::TestWithParam<MenuCommandCase> {};

// However the item is chosen, its command runs once the menu has closed and the call that opened
// it has returned, from the window's own loop: the choosing call is answered at once, and the
// dialogs the command opens can be read and answered through the accessibility bus.
TEST_P(MenuCommand, RunsFromTheWindowsLoopAfterTheMenuHasClosed) {
  const MenuCommandCase& c = GetParam();
  ShownWindow window(c.online);
  TMainForm& form = window.Form();
  LeaveOutTheUpdateCheck(form);  // each dialog that closes activates the window again
  form.LabelNuevaActualizacion.SetCaption(form.VersionApp.Caption());
  const platform::PopupMenu& menu = c.systemMenu ? form.PopupMenuSistema : form.PopupMenu;
  platform::Control& opener = c.systemMenu ? form.ImageIcono : static_cast<platform::Control&>(form.LabelMenu);
  bool menuCallReturned = false;
  opener.SetOnClick([&form, &menuCallReturned, system = c.systemMenu] {
    if (system)
      form.ImageIconoClick();
    else
      form.LabelMenuClick();
    menuCallReturned = true;
  });

  std::list<DialogAnswerer> answerers;
  for (const Answer& answer : c.answers) answerers.emplace_back(answer.button);
  FirstDialog firstDialog(menu, menuCallReturned, answerers);

  const desktop::Rect whole = desktop::OnScreen(form.Form);
  desktop::MoveMouse(whole.CenterX(), whole.CenterY());
  platform::ProcessPendingEvents();
  ASSERT_TRUE(PointerOnto(opener));
  if (!c.systemMenu)
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.LabelMenu.Color() != platform::clBlack; }));
  else
    platform::ProcessPendingEvents();

  MenuReader chooser(c.item, c.how);
  desktop::Click();
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return chooser.Done(); }));
  EXPECT_TRUE(chooser.Finish() && chooser.Chosen()) << chooser.Log();
  for (DialogAnswerer& answerer : answerers) {
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return answerer.Done(); }, std::chrono::seconds(90)));
    EXPECT_TRUE(answerer.Finish()) << answerer.Log();
  }
  EXPECT_TRUE(firstDialog.Seen());
  EXPECT_TRUE(firstDialog.AfterTheMenu());
  auto answer = c.answers.begin();
  for (DialogAnswerer& answerer : answerers) {
    EXPECT_EQ(answerer.Title(), "Quelvo Player");
    EXPECT_THAT(answerer.Texts(), Contains(StartsWith((answer++)->text))) << answerer.Log();
  }
  EXPECT_TRUE(form.Form.IsShowing());
}

const char kExitQuestion[] = "¿Estás seguro de que deseas cerrar la aplicación?";
const std::vector<Answer> kExitDeclined{{"No", kExitQuestion}};

INSTANTIATE_TEST_SUITE_P(
    Choices, MenuCommand,
    testing::Values(
        MenuCommandCase{"BuscarActualizacionByAction", false, "Buscar actualización", MenuChoice::Action, true,
                        {{"Aceptar", "Estás utilizando la última versión de Quelvo Player."}}},
        MenuCommandCase{"VerAnalisisViralByAction", false, "Ver análisis viral", MenuChoice::Action, false,
                        {{"De acuerdo", "El hash SHA-256 de Quelvo Player es: "}, {"No", "¿Deseas ir ahora a VirusTotal"}}},
        MenuCommandCase{"SalirByAction", false, "Salir", MenuChoice::Action, false, kExitDeclined},
        MenuCommandCase{"SistemaCerrarByAction", true, "Cerrar", MenuChoice::Action, false, kExitDeclined},
        MenuCommandCase{"SalirByPointer", false, "Salir", MenuChoice::Pointer, false, kExitDeclined},
        MenuCommandCase{"SistemaCerrarByPointer", true, "Cerrar", MenuChoice::Pointer, false, kExitDeclined},
        MenuCommandCase{"SalirByKeyboard", false, "Salir", MenuChoice::Keyboard, false, kExitDeclined},
        MenuCommandCase{"SistemaCerrarByKeyboard", true, "Cerrar", MenuChoice::Keyboard, false, kExitDeclined}),
    [](const testing::TestParamInfo<MenuCommandCase>& info) { return std::string(info.param.name); });

}  // namespace
