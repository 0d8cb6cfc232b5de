#include "default_browser_recorder.h"
#include "built_in_settings.h"
#include "shown_window.h"
#include "update_check_events.h"

#include <gtk/gtk.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

struct HandlerCall {
  const char* name;
  std::function<void(TMainForm&)> call;
  // Connection attempts of one call while the web application is shown.
  unsigned probesWhileShown;
};

const platform::TMouseButton kRight = platform::mbRight;

// Right presses on the title and the strips: a left one would hand the mouse to the window manager.
const HandlerCall kHandlers[] = {
    {"CaptionFormMouseDown", [](TMainForm& f) { f.CaptionFormMouseDown(kRight); }, 1},
    {"CaptionFormClick", [](TMainForm& f) { f.CaptionFormClick(); }, 1},
    {"ImageIconoClick", [](TMainForm& f) { f.ImageIconoClick(); }, 1},
    {"LabelMenuClick", [](TMainForm& f) { f.LabelMenuClick(); }, 1},
    {"LabelMenuMouseEnter", [](TMainForm& f) { f.LabelMenuMouseEnter(); }, 1},
    {"LabelMenuMouseLeave", [](TMainForm& f) { f.LabelMenuMouseLeave(); }, 1},
    {"LabelAyudaMouseEnter", [](TMainForm& f) { f.LabelAyudaMouseEnter(); }, 1},
    {"LabelAyudaMouseLeave", [](TMainForm& f) { f.LabelAyudaMouseLeave(); }, 1},
    {"LabelMinimizeMouseEnter", [](TMainForm& f) { f.LabelMinimizeMouseEnter(); }, 1},
    {"LabelMinimizeMouseLeave", [](TMainForm& f) { f.LabelMinimizeMouseLeave(); }, 1},
    {"LabelMaximizeMouseEnter", [](TMainForm& f) { f.LabelMaximizeMouseEnter(); }, 1},
    {"LabelMaximizeMouseLeave", [](TMainForm& f) { f.LabelMaximizeMouseLeave(); }, 1},
    {"LabelCloseMouseEnter", [](TMainForm& f) { f.LabelCloseMouseEnter(); }, 1},
    {"LabelCloseMouseLeave", [](TMainForm& f) { f.LabelCloseMouseLeave(); }, 1},
    {"FocusBrowser", [](TMainForm& f) { f.FocusBrowser(); }, 1},
    {"LabelAyudaClick", [](TMainForm& f) { f.LabelAyudaClick(); }, 1},
    {"MenuAbrirClick", [](TMainForm& f) { f.MenuAbrirClick(); }, 1},
    {"MenuAcercaClick", [](TMainForm& f) { f.MenuAcercaClick(); }, 1},
    {"MenuHistorialClick", [](TMainForm& f) { f.MenuHistorialClick(); }, 1},
    {"MenuCerrarHistorialClick", [](TMainForm& f) { f.MenuCerrarHistorialClick(); }, 1},
    {"MenuReportarProblemaClick", [](TMainForm& f) { f.MenuReportarProblemaClick(); }, 0},
    {"PnlBottomMouseDown", [](TMainForm& f) { f.PnlBottomMouseDown(kRight); }, 0},
    {"PnlBottomMouseMove", [](TMainForm& f) { f.PnlBottomMouseMove(); }, 0},
    {"PnlRightMouseDown", [](TMainForm& f) { f.PnlRightMouseDown(kRight); }, 0},
    {"PnlRightMouseMove", [](TMainForm& f) { f.PnlRightMouseMove(); }, 0},
    // Last: they take the window off the screen.
    {"LabelMinimizeClick", [](TMainForm& f) { f.LabelMinimizeClick(); }, 1},
    {"MenuSistemaMinimizarClick", [](TMainForm& f) { f.MenuSistemaMinimizarClick(); }, 1},
};

class HandlerProbes : public testing::TestWithParam<bool> {};

// Each handler asks whether the computer is online exactly where it must: once per call while the
// web application is shown, never while the offline notice is. The probe answers throughout, so
// every attempt is counted.
TEST_P(HandlerProbes, OneConnectionPerCallWhileTheHostIsShownNoneWhileItIsHidden) {
  const bool hostShown = GetParam();
  DefaultBrowserRecorder defaultBrowser;
  ShownWindow window(hostShown);
  TMainForm& form = window.Form();
  LeaveOutTheUpdateCheck(form);
  window.Program().SetOnline(true);
  if (hostShown) {
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.Form.Caption() != "Quelvo Player"; }))
        << "the page's title arrives (its handler probes too)";
  }
  // Menus opened by a call close again by themselves.
  platform::Timer menuCloser(20, true);
  menuCloser.OnTimer = [&] {
    for (const platform::PopupMenu* menu : {&form.PopupMenu, &form.PopupMenuSistema})
      if (menu->IsOpen()) gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu->Widget()));
  };
  platform::ProcessPendingEvents();

  for (const HandlerCall& handler : kHandlers) {
    const unsigned before = window.Program().Site().ProbeConnectionCount();
    handler.call(form);
    EXPECT_EQ(window.Program().Site().ProbeConnectionCount() - before, hostShown ? handler.probesWhileShown : 0u)
        << handler.name;
  }
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return form.Form.WindowState() == platform::wsMinimized; }))
      << "minimised";
}

INSTANTIATE_TEST_SUITE_P(Host, HandlerProbes, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Shown" : "Hidden");
                         });

// The contact form opens in the user's browser whatever the connection; nothing else is opened.
TEST(ReportProblem, OpensTheContactFormInTheDefaultBrowser) {
  DefaultBrowserRecorder defaultBrowser;
  ShownWindow window;
  window.Form().MenuReportarProblemaClick();
  const std::string expected = "https://" + std::string(built_in::VendorHost) +
                               "/contact-form-7-id128-titleformulario-de-contacto-1tarnwell/";
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return !defaultBrowser.OpenedAddresses().empty(); }));
  EXPECT_THAT(defaultBrowser.OpenedAddresses(), testing::ElementsAre(expected));
}

}  // namespace
