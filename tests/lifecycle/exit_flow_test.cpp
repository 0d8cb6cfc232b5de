#include "dialog_answerer.h"
#include "dialog_watch.h"
#include "exit_questions.h"
#include "notification_server.h"
#include "recording_page.h"

#include "desktop_pointer.h"
#include "platform/application.h"
#include "platform/event_loop.h"
#include "platform/executable_path.h"
#include "platform/timer.h"

#include "toplevel_windows.h"

#include <gtk/gtk.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;

constexpr char kQuestion[] = "¿Estás seguro de que deseas cerrar la aplicación?";

// The profile folder beside this test program stands for the one beside the executable.
std::filesystem::path CacheFolder() { return std::filesystem::path(platform::ExecutableDirectory()) / "CustomCache"; }
void FillCacheFolder() {
  std::filesystem::create_directories(CacheFolder() / "WebsiteData");
  std::ofstream(CacheFolder() / "WebsiteData" / "cookies") << "galleta";
}

// What the program's end leaves behind, watched from before a question that is answered "No":
// a farewell at the notification server and the profile folder wiped.
class NoEndAfterNo {
 public:
  NoEndAfterNo() {
    FillCacheFolder();
    NotificationServer::CloseAll();
    farewells_ = NotificationServer::Count("Quelvo Player");
  }
  ~NoEndAfterNo() { std::filesystem::remove_all(CacheFolder()); }
  NoEndAfterNo(const NoEndAfterNo&) = delete;
  NoEndAfterNo& operator=(const NoEndAfterNo&) = delete;

  void Expect() const {
    NotificationServer::CloseAll();
    EXPECT_EQ(NotificationServer::Count("Quelvo Player"), farewells_) << "a farewell after No";
    EXPECT_TRUE(std::filesystem::exists(CacheFolder() / "WebsiteData" / "cookies")) << "the profile was wiped after No";
  }

 private:
  unsigned farewells_ = 0;
};

struct ExitPath {
  const char* name;
  void (*ask)(TMainForm&);
};

void PrintTo(const ExitPath& path, std::ostream* out) { *out << path.name; }

const ExitPath kExitPaths[] = {
    {"CloseButton", [](TMainForm& form) { form.LabelCloseClick(); }},
    {"MenuSalir", [](TMainForm& form) { form.MenuSalirClick(); }},
    {"SystemMenuCerrar", [](TMainForm& form) { form.MenuSistemaSalirClick(); }},
    {"CloseRequest", [](TMainForm& form) { gtk_window_close(GTK_WINDOW(form.Form.Window())); }},
    {"AltF4InsideThePage", [](TMainForm& form) { form.TimerExitApp.SetEnabled(true); }},
};

class ExitPathAnsweredNo : public testing::TestWithParam<ExitPath> {};

TEST_P(ExitPathAnsweredNo, AsksOnceThenKeepsRunningWithThePageRestored) {
  RecordingPage page;
  TMainForm& form = page.Form();
  ASSERT_TRUE(page.Forget());
  ExitQuestions questions;
  const NoEndAfterNo noEnd;

  DialogAnswerer answerer("No");
  GetParam().ask(form);
  ASSERT_TRUE(page.BackToFullBrightness()) << testing::PrintToString(page.Seen());
  ASSERT_TRUE(answerer.Finish()) << answerer.Log();
  EXPECT_EQ(answerer.Title(), "Quelvo Player");
  EXPECT_THAT(answerer.Texts(), Contains(kQuestion));
  EXPECT_EQ(page.Filters().front(), "filter brightness(50%)") << "the page was dimmed behind the question";

  ProgramUnderTest::RunQuietly(300ms);
  EXPECT_EQ(questions.Count(), 1u);
  EXPECT_EQ(page.Filters().back(), "filter none");
  EXPECT_TRUE(form.Form.IsShowing()) << "the window stays";
  EXPECT_FALSE(form.TimerExitApp.Enabled());
  noEnd.Expect();
}

INSTANTIATE_TEST_SUITE_P(Paths, ExitPathAnsweredNo, testing::ValuesIn(kExitPaths),
                         [](const testing::TestParamInfo<ExitPath>& info) { return info.param.name; });

TEST(ExitQuestion, DismissedWithoutAButtonCountsAsNo) {
  RecordingPage page;
  ASSERT_TRUE(page.Forget());
  DialogWatch closesEveryDialog;
  page.Form().LabelCloseClick();
  ASSERT_TRUE(page.BackToFullBrightness()) << testing::PrintToString(page.Seen());
  EXPECT_THAT(closesEveryDialog.Seen(), ElementsAre(kQuestion));
  EXPECT_TRUE(page.Form().Form.IsShowing());
}

class ExitAnsweredYes : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(NotificationServer::Running());
    NotificationServer::CloseAll();
    farewellsBefore_ = NotificationServer::Count("Quelvo Player");
  }
  void TearDown() override { std::filesystem::remove_all(CacheFolder()); }

  // The farewells said on the desktop since the test began.
  unsigned FarewellsSaid() const {
    NotificationServer::CloseAll();
    return NotificationServer::Count("Quelvo Player") - farewellsBefore_;
  }

 private:
  unsigned farewellsBefore_ = 0;
};

TEST_F(ExitAnsweredYes, SaysGoodbyeWipesTheProfileAndEndsTheEventLoop) {
  RecordingPage page;
  TMainForm& form = page.Form();
  ASSERT_TRUE(page.Forget());

  // From inside the program's own event loop, as the user would.
  DialogAnswerer answerer("Si");
  platform::Timer user(50, true);
  user.OnTimer = [&] {
    user.SetEnabled(false);
    FillCacheFolder();
    form.LabelCloseClick();
  };
  platform::RunApplication(form.Form);  // returns only once the event loop has ended
  ASSERT_TRUE(answerer.Finish()) << answerer.Log();

  EXPECT_FALSE(std::filesystem::exists(CacheFolder()));
  EXPECT_TRUE(form.Form.IsShowing()) << "the window is not closed first";
  EXPECT_EQ(FarewellsSaid(), 1u);
  const auto farewell = NotificationServer::Newest("Quelvo Player");
  ASSERT_TRUE(farewell.has_value());
  EXPECT_EQ(farewell->body, "Gracias por utilizar Quelvo Player.\nHasta pronto.");
  EXPECT_EQ(std::filesystem::path(farewell->iconPath).stem().string(), "dialog-information");
  // The page stays dimmed: the program is ending.
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return !page.Filters().empty(); }));
  EXPECT_THAT(page.Filters(), ElementsAre("filter brightness(50%)")) << testing::PrintToString(page.Seen());
}

TEST_F(ExitAnsweredYes, ACloseRequestIsRefusedWhateverTheAnswer) {
  RecordingPage page;
  TMainForm& form = page.Form();
  bool closed = false;
  form.Form.OnClose = [&] { closed = true; };  // observes: the handler the program wires would wipe the profile

  DialogAnswerer answerer("Si");
  platform::Timer windowManager(50, true);
  windowManager.OnTimer = [&] {
    windowManager.SetEnabled(false);
    gtk_window_close(GTK_WINDOW(form.Form.Window()));
  };
  platform::RunApplication(form.Form);
  ASSERT_TRUE(answerer.Finish()) << answerer.Log();
  platform::ProcessPendingEvents();
  EXPECT_FALSE(closed);
  EXPECT_TRUE(form.Form.IsShowing());
}

// Every dialog of this process still on the screen is closed; true if there was one.
bool CloseRemainingDialogs() {
  bool closed = false;
  for (GtkWindow* window : ToplevelWindows()) {
    if (!GTK_IS_DIALOG(window) || !gtk_widget_get_mapped(GTK_WIDGET(window))) continue;
    gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
    closed = true;
  }
  return closed;
}

// A page's own dialog waits over the page, not over the program: the close button is clicked with
// the page's question open, the exit question comes, and "Si" ends the program with the page's
// dialog still open.
TEST_F(ExitAnsweredYes, WithThePagesDialogOpenEndsTheProgram) {
  RecordingPage page;
  TMainForm& form = page.Form();
  form.WVBrowser1.ExecuteScript("note('confirm ' + confirm('¿Borrar la lista?'));");
  ASSERT_TRUE(ProgramUnderTest::RunUntil([] {
    for (GtkWindow* window : ToplevelWindows())
      if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_mapped(GTK_WIDGET(window))) return true;
    return false;
  })) << testing::PrintToString(page.Seen());

  DialogAnswerer answerer("Si");
  platform::Timer user(50, true);
  user.OnTimer = [&] {
    user.SetEnabled(false);
    FillCacheFolder();
    const desktop::Rect button = desktop::OnScreen(form.LabelClose);
    desktop::MoveMouse(button.CenterX(), button.CenterY());
    desktop::Click();
  };
  bool stuck = false;
  const guint rescue = g_timeout_add_seconds(60, +[](gpointer data) -> gboolean {
    *static_cast<bool*>(data) = true;
    CloseRemainingDialogs();
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, &stuck);
  platform::RunApplication(form.Form);
  if (!stuck) g_source_remove(rescue);
  EXPECT_FALSE(stuck) << "the program did not end";
  ASSERT_TRUE(answerer.Finish()) << answerer.Log();
  EXPECT_THAT(answerer.Texts(), ElementsAre(kQuestion));
  EXPECT_FALSE(std::filesystem::exists(CacheFolder()));
  EXPECT_EQ(FarewellsSaid(), 1u);
}

// "Si" in a question opened inside another one (Alt+F4 in the page, then the close button before
// the exit timer's tick, which asks again inside the first question) ends the program there and
// then: the first question goes too, no handler of the program runs after the answer, one
// farewell is said, and the event loop ends.
TEST_F(ExitAnsweredYes, InsideAnotherQuestionEndsEveryLoopAndRunsNothingMore) {
  RecordingPage page;
  TMainForm& form = page.Form();
  ASSERT_TRUE(page.Forget());
  ExitQuestions questions;

  // The user: Alt+F4 in the page, and at once the close button.
  bool filled = false;
  platform::Timer user(50, true);
  user.OnTimer = [&] {
    user.SetEnabled(false);
    FillCacheFolder();  // once the window has shown, which wipes it
    filled = true;
    form.TimerExitApp.SetEnabled(true);
    form.LabelCloseClick();
  };
  // A handler of the program that would run at every turn; the wipe comes right before the end.
  unsigned ticksAfterTheWipe = 0;
  platform::Timer witness(5, true);
  witness.OnTimer = [&] {
    if (filled && !std::filesystem::exists(CacheFolder())) ++ticksAfterTheWipe;
  };
  // "Si" to the second question, once both are on the screen.
  struct Answering {
    const ExitQuestions* questions;
    std::optional<DialogAnswerer> answerer;
  } answering{&questions, std::nullopt};
  const guint answer = g_timeout_add(10, +[](gpointer data) -> gboolean {
    auto& answering = *static_cast<Answering*>(data);
    if (answering.questions->Count() < 2) return G_SOURCE_CONTINUE;
    answering.answerer.emplace("Si");
    return G_SOURCE_REMOVE;
  }, &answering);
  // Should a question be left on the screen, the test ends it rather than wait forever.
  bool questionLeft = false;
  const guint rescue = g_timeout_add_seconds(30, +[](gpointer data) -> gboolean {
    *static_cast<bool*>(data) = CloseRemainingDialogs();
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, &questionLeft);

  platform::RunApplication(form.Form);
  witness.SetEnabled(false);  // a new run of the program may tick it again
  g_source_remove(rescue);
  if (!answering.answerer) g_source_remove(answer);
  EXPECT_FALSE(questionLeft) << "a question stayed on the screen after Si";
  ASSERT_TRUE(answering.answerer.has_value()) << "the second question never came";
  ASSERT_TRUE(answering.answerer->Finish()) << answering.answerer->Log();
  EXPECT_EQ(questions.Count(), 2u);
  EXPECT_FALSE(std::filesystem::exists(CacheFolder()));
  EXPECT_EQ(ticksAfterTheWipe, 0u) << "handlers of the program ran after Si";
  EXPECT_FALSE(CloseRemainingDialogs()) << "a dialog is still on the screen";
  EXPECT_EQ(FarewellsSaid(), 1u);
}

// Alt+F4 asks once: the window manager takes it where it binds it (a close request), else the page
// gets it. The suite runs in a session whose window manager binds it, and once more in one whose
// does not (QUELVO_TEST_NO_CLOSE_KEY set).
bool WindowManagerBindsAltF4() { return std::getenv("QUELVO_TEST_NO_CLOSE_KEY") == nullptr; }

void PressAltF4InThePage(TMainForm& form) {
  gtk_window_present(GTK_WINDOW(form.Form.Window()));
  // The window manager's close key acts on the window it counts as active.
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return desktop::ActiveForTheWindowManager(form.Form); }));
  form.FocusBrowser();
  platform::ProcessPendingEvents();
  ASSERT_TRUE(desktop::TypeKeys("alt+F4"));
}

void ExpectOneQuestionAnsweredNo(RecordingPage& page, const ExitQuestions& questions, DialogAnswerer& answerer,
                                 const NoEndAfterNo& noEnd) {
  ASSERT_TRUE(page.BackToFullBrightness()) << testing::PrintToString(page.Seen());
  ASSERT_TRUE(answerer.Finish()) << answerer.Log();
  // A key typed now reaches the page after everything Alt+F4 set going (its release, the window
  // manager's close request): a second question, or the exit timer armed again, shows by then.
  GtkWindow* window = GTK_WINDOW(page.Form().Form.Window());
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return gtk_window_is_active(window); })) << "the window did not come back";
  ASSERT_TRUE(desktop::TypeKeys("x"));
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return testing::Value(page.Seen(), Contains("keyup x trusted")); }))
      << testing::PrintToString(page.Seen());
  EXPECT_EQ(questions.Count(), 1u);
  EXPECT_FALSE(page.Form().TimerExitApp.Enabled());
  EXPECT_TRUE(page.Form().Form.IsShowing());
  noEnd.Expect();
}

TEST(AltF4, TakenByTheWindowManagerAsksOnce) {
  if (!WindowManagerBindsAltF4()) GTEST_SKIP() << "the window manager here does not bind Alt+F4";
  RecordingPage page;
  TMainForm& form = page.Form();
  ASSERT_TRUE(page.Forget());
  ExitQuestions questions;
  const NoEndAfterNo noEnd;
  DialogAnswerer answerer("No");
  PressAltF4InThePage(form);
  ExpectOneQuestionAnsweredNo(page, questions, answerer, noEnd);
}

TEST(AltF4, ReachingThePageAsksOnce) {
  if (WindowManagerBindsAltF4()) GTEST_SKIP() << "the window manager here takes Alt+F4 first";
  RecordingPage page;
  TMainForm& form = page.Form();
  ASSERT_TRUE(page.Forget());
  ExitQuestions questions;
  const NoEndAfterNo noEnd;
  DialogAnswerer answerer("No");
  PressAltF4InThePage(form);
  // The page's key handler arms the exit timer, whose tick asks.
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.TimerExitApp.Enabled() || questions.Count() > 0; }, 5s))
      << "Alt+F4 reached no handler of the page";
  ExpectOneQuestionAnsweredNo(page, questions, answerer, noEnd);
}

}  // namespace
