#include "default_browser_recorder.h"
#include "dialog_answerer.h"
#include "dialog_watch.h"
#include "probe_attempts.h"
#include "shown_dialogs.h"
#include "synthesized_input.h"
#include "toplevel_windows.h"
#include "site_paths.h"
#include "update_check_events.h"
#include "update_page.h"

#include "app/browser/addresses.h"
#include "built_in_settings.h"
#include "platform/application.h"
#include "platform/event_loop.h"
#include "platform/executable_path.h"
#include "platform/timer.h"

#include <gtk/gtk.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kUpdateQuestionLine3[] = "¿Quieres ir a Tarnwell para actualizar la aplicación?";
constexpr char kUpToDate[] = "Estás utilizando la última versión de Quelvo Player.";
constexpr char kServiceError[] = "Error en el servicio de actualización.";

std::string UpdateQuestion(const std::string& published) {
  return "Su versión de la aplicación es la v1.0.2.3.\nLa última versión de la aplicación es la v" + published +
         ".\n" + kUpdateQuestionLine3;
}

// As the accessibility client reads it: line breaks written as \n.
std::string AsRead(std::string text) {
  for (auto at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.replace(at, 1, "\\n");
  return text;
}

const demo_site::PageContent kNotFoundPage{"<!DOCTYPE html><title>404 Not Found</title><h1>Not Found</h1>",
                                           "text/html; charset=utf-8", {}, 404};
// A document without a body: the reading script fails.
const demo_site::PageContent kBodilessDocument{"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>",
                                               "image/svg+xml", {}, 200};

// The keyboard focus of the main window is inside the page's host.
bool PageHasTheFocus(TMainForm& form) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(form.Form.Window()));
  return focus != nullptr && (focus == form.WVWindowParent1.Widget() || gtk_widget_is_ancestor(focus, form.WVWindowParent1.Widget()));
}

struct AutomaticCase {
  const char* name;
  demo_site::PageContent file;
  const char* storedText;  // nullptr: not examined
  const char* published;   // the latest version the dialog names; nullptr: no dialog
};

void PrintTo(const AutomaticCase& c, std::ostream* out) { *out << c.name; }

class AutomaticCheck : public testing::TestWithParam<AutomaticCase> {};

// The tick after an activation compares once and speaks only of a newer version.
TEST_P(AutomaticCheck, AfterAnActivationSpeaksOnlyOfANewerVersion) {
  const AutomaticCase& c = GetParam();
  UpdatePage update(c.file);
  TMainForm& form = update.Form();
  if (c.storedText != nullptr) {
    EXPECT_EQ(form.LabelNuevaActualizacion.Caption(), c.storedText);
  }

  ShownDialogs dialogs;
  std::optional<DialogAnswerer> answerer;
  std::optional<DialogWatch> unexpected;  // where no dialog may come, one that does is closed and named
  if (c.published != nullptr) answerer.emplace("No");
  else unexpected.emplace();
  form.TimerActualizacion.SetEnabled(false);
  form.TimerActualizacion.SetInterval(100);
  // Only the first tick comes soon: the activation that follows a dialog arms the timer again.
  bool disarmedByTheTick = false;
  form.TimerActualizacion.OnTimer = [&form, &disarmedByTheTick] {
    form.TimerActualizacion.SetInterval(600000);
    form.TimerActualizacionTimer();
    disarmedByTheTick = !form.TimerActualizacion.Enabled();
  };
  ASSERT_TRUE(ActivateAfresh(form));
  EXPECT_TRUE(form.BuscarActualizacion.Visible());
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] {
    return form.TimerActualizacion.TickCount() > 0 && ShownDialogs::OpenNow() == 0;
  }));
  EXPECT_EQ(form.TimerActualizacion.TickCount(), 1u);

  if (c.published != nullptr) {
    ASSERT_TRUE(answerer->Finish()) << answerer->Log();
    EXPECT_EQ(answerer->Title(), "Quelvo Player");
    EXPECT_THAT(answerer->Texts(), testing::Contains(AsRead(UpdateQuestion(c.published))));
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_EQ(dialogs.Seen()[0].kind, "information");
    EXPECT_THAT(dialogs.Seen()[0].buttons, ElementsAre("Si", "No"));
    EXPECT_EQ(dialogs.Seen()[0].defaultButton, "Si");
  } else {
    ProgramUnderTest::RunQuietly(300ms);
    EXPECT_THAT(unexpected->Seen(), IsEmpty());
    EXPECT_TRUE(disarmedByTheTick);
  }
}

INSTANTIATE_TEST_SUITE_P(
    PublishedFiles, AutomaticCheck,
    testing::Values(AutomaticCase{"NewerVersion", TextFile("1.0.2.4"), "1.0.2.4", "1.0.2.4"},
                    AutomaticCase{"SameVersion", TextFile("1.0.2.3"), "1.0.2.3", nullptr},
                    AutomaticCase{"OlderVersion", TextFile("1.0.2.2"), "1.0.2.2", nullptr},
                    AutomaticCase{"TwoDigitPartIsNewer", TextFile("1.0.2.10"), "1.0.2.10", "1.0.2.10"},
                    AutomaticCase{"SameVersionEndingInALineBreak", TextFile("1.0.2.3\n"), nullptr, nullptr},
                    AutomaticCase{"NewerVersionWithBlanksAround", TextFile(" 1.0.2.4\r\n"), nullptr, "1.0.2.4"},
                    AutomaticCase{"NewerVersionWithoutALength", ChunkedTextFile("1.0.2.4"), "1.0.2.4", "1.0.2.4"},
                    AutomaticCase{"EmptyFile", TextFile(""), "", nullptr},
                    AutomaticCase{"NotFoundPage", kNotFoundPage, nullptr, nullptr},
                    AutomaticCase{"ScriptFails", kBodilessDocument, "Error al leer el archivo", nullptr}),
    [](const testing::TestParamInfo<AutomaticCase>& info) { return std::string(info.param.name); });

struct ManualCase {
  const char* name;
  demo_site::PageContent file;
  bool online;
  const char* answer;  // the button pressed; nullptr: no dialog comes
  std::string text;
  const char* kind;
  std::vector<std::string> buttons;
  bool dimmed;
};

void PrintTo(const ManualCase& c, std::ostream* out) { *out << c.name; }

class ManualCheck : public testing::TestWithParam<ManualCase> {};

// The menu command judges by the text read before it, always answers but for an empty file, and
// probes once; the page is dimmed behind the result and focused afterwards.
TEST_P(ManualCheck, AnswersFromTheLastReadText) {
  const ManualCase& c = GetParam();
  DefaultBrowserRecorder defaultBrowser;
  UpdatePage update(c.file);
  TMainForm& form = update.Form();
  // The command's own probes alone: the fresh read and the activation after the dialog are left out.
  LeaveOutTheUpdateCheck(form);
  form.WVBrowser1.OnDocumentTitleChanged = nullptr;  // the page writes its record into its title
  update.Program().SetOnline(c.online);
  ASSERT_TRUE(update.Page().Forget());
  gtk_window_set_focus(GTK_WINDOW(form.Form.Window()), nullptr);
  const unsigned requestsBefore = update.Program().Site().RequestCount(demo_site::kUpdateVersionPath);

  ShownDialogs dialogs;
  std::optional<DialogAnswerer> answerer;
  std::optional<DialogWatch> unexpected;  // where no dialog may come, one that does is closed and named
  if (c.answer != nullptr) answerer.emplace(c.answer);
  else unexpected.emplace();
  const ProbeAttempts probes;
  form.BuscarActualizacionClick();
  EXPECT_EQ(probes.Count(), 1u);

  if (c.answer != nullptr) {
    ASSERT_TRUE(answerer->Finish()) << answerer->Log();
    EXPECT_EQ(answerer->Title(), "Quelvo Player");
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_EQ(dialogs.Seen()[0].text, c.text);
    EXPECT_EQ(dialogs.Seen()[0].kind, c.kind);
    EXPECT_EQ(dialogs.Seen()[0].buttons, c.buttons);
    EXPECT_EQ(dialogs.Seen()[0].defaultButton, c.buttons.front());
  }
  if (c.dimmed) {
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return update.Page().Filters().size() == 2; }));
    EXPECT_THAT(update.Page().Filters(), ElementsAre("filter brightness(50%)", "filter none"));
    EXPECT_TRUE(PageHasTheFocus(form));
  } else {
    ProgramUnderTest::RunQuietly(300ms);
    EXPECT_THAT(update.Page().Filters(), IsEmpty());
    EXPECT_FALSE(PageHasTheFocus(form));
  }
  if (c.answer != nullptr) {
    EXPECT_THAT(dialogs.Seen(), testing::SizeIs(1u));
  } else {
    EXPECT_THAT(unexpected->Seen(), IsEmpty());
  }
  EXPECT_THAT(defaultBrowser.OpenedAddresses(), IsEmpty());
  const unsigned freshReads = update.Program().Site().RequestCount(demo_site::kUpdateVersionPath) - requestsBefore;
  if (c.online) {
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] {
      return update.Program().Site().RequestCount(demo_site::kUpdateVersionPath) > requestsBefore;
    })) << "the command loads the file afresh";
  } else {
    EXPECT_EQ(freshReads, 0u);
  }
}

const std::vector<std::string> kYesNo{"Si", "No"};
const std::vector<std::string> kAccept{"Aceptar"};

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ManualCheck,
    testing::Values(
        ManualCase{"NewerVersionDeclined", TextFile("1.0.2.4"), true, "No", UpdateQuestion("1.0.2.4"), "information", kYesNo, true},
        ManualCase{"SameVersion", TextFile("1.0.2.3"), true, "Aceptar", kUpToDate, "information", kAccept, true},
        ManualCase{"OlderVersion", TextFile("1.0.2.2"), true, "Aceptar", kUpToDate, "information", kAccept, true},
        ManualCase{"SameVersionEndingInALineBreak", TextFile("1.0.2.3\n"), true, "Aceptar", kUpToDate, "information", kAccept, true},
        ManualCase{"NotFoundPage", kNotFoundPage, true, "Aceptar", kServiceError, "error", kAccept, true},
        ManualCase{"ScriptFails", kBodilessDocument, true, "Aceptar", kServiceError, "error", kAccept, true},
        ManualCase{"EmptyFileShowsNothing", TextFile(""), true, nullptr, "", "", {}, false},
        ManualCase{"Offline", TextFile("1.0.2.4"), false, "Aceptar", kServiceError, "error", kAccept, false}),
    [](const testing::TestParamInfo<ManualCase>& info) { return std::string(info.param.name); });

// Until the hidden browser has read the file, the program's own version is the latest one known.
TEST(BeforeTheFirstRead, TheProgramsOwnVersionIsTheLatest) {
  ProgramUnderTest program;
  program.SetOnline(true);
  program.StartLoader();
  TMainForm& form = program.CreateMainForm();  // not shown: no browser exists yet
  {
    const DialogWatch unexpected;  // a dialog that comes is closed and named
    form.TimerActualizacionTimer();
    EXPECT_THAT(unexpected.Seen(), IsEmpty());
  }
  ShownDialogs dialogs;

  DialogAnswerer answerer("Aceptar");
  form.BuscarActualizacionClick();
  ASSERT_TRUE(answerer.Finish()) << answerer.Log();
  ASSERT_EQ(dialogs.Seen().size(), 1u);
  EXPECT_EQ(dialogs.Seen()[0].text, kUpToDate);
}

// "Si" in the update dialog asks whether to close the program, and then opens the maker's site
// whatever the answer.
class UpdateAccepted : public testing::Test {
 protected:
  void SetUp() override {
    update_.emplace(TextFile("1.0.2.4"));
    ASSERT_TRUE(update_->Page().Forget());
    // The exit question is answered once the update dialog has gone.
    watch_.OnTimer = [this] {
      if (!exitAnswerer_ && dialogs_.Seen().size() == 2) exitAnswerer_.emplace(exitAnswer_);
    };
  }
  void TearDown() override { std::filesystem::remove_all(std::filesystem::path(platform::ExecutableDirectory()) / "CustomCache"); }

  std::string Site() const { return "https://" + std::string(built_in::VendorHost) + "/"; }
  void ExpectBothQuestions() {
    ASSERT_TRUE(updateAnswerer_.Finish()) << updateAnswerer_.Log();
    ASSERT_TRUE(exitAnswerer_.has_value());
    ASSERT_TRUE(exitAnswerer_->Finish()) << exitAnswerer_->Log();
    ASSERT_EQ(dialogs_.Seen().size(), 2u);
    EXPECT_EQ(dialogs_.Seen()[0].text, UpdateQuestion("1.0.2.4"));
    EXPECT_EQ(dialogs_.Seen()[1].text, "¿Estás seguro de que deseas cerrar la aplicación?");
  }

  DefaultBrowserRecorder defaultBrowser_;
  std::optional<UpdatePage> update_;
  ShownDialogs dialogs_;
  DialogAnswerer updateAnswerer_{"Si"};
  std::string exitAnswer_;
  std::optional<DialogAnswerer> exitAnswerer_;
  platform::Timer watch_{20, true};
};

TEST_F(UpdateAccepted, StayingOpensTheSiteAndRestoresThePage) {
  exitAnswer_ = "No";
  TMainForm& form = update_->Form();
  form.Form.OnActivate = nullptr;  // no second check after the dialogs
  form.BuscarActualizacionClick();
  ExpectBothQuestions();
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return !defaultBrowser_.OpenedAddresses().empty(); }));
  EXPECT_THAT(defaultBrowser_.OpenedAddresses(), ElementsAre(Site()));
  EXPECT_TRUE(update_->Page().BackToFullBrightness()) << testing::PrintToString(update_->Page().Filters());
  EXPECT_TRUE(form.Form.IsShowing());
}

TEST_F(UpdateAccepted, LeavingEndsTheProgramAndOpensTheSite) {
  exitAnswer_ = "Si";
  TMainForm& form = update_->Form();
  platform::Timer user(50, true);
  user.OnTimer = [&] {
    user.SetEnabled(false);
    form.BuscarActualizacionClick();
  };
  platform::RunApplication(form.Form);  // returns only once the event loop has ended
  ExpectBothQuestions();
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return !defaultBrowser_.OpenedAddresses().empty(); }));
  EXPECT_THAT(defaultBrowser_.OpenedAddresses(), ElementsAre(Site()));
}

// A tick of the timer during the manual check's dialog makes its comparison but opens no second dialog.
TEST(TickDuringADialog, OpensNoSecondDialog) {
  UpdatePage update(TextFile("1.0.2.4"));
  TMainForm& form = update.Form();
  ShownDialogs dialogs;
  std::optional<DialogAnswerer> answerer;
  bool disarmedByTheTick = false;
  form.TimerActualizacion.OnTimer = [&] {
    form.TimerActualizacion.SetInterval(600000);  // the activation after the dialog arms no soon tick
    form.TimerActualizacionTimer();
    disarmedByTheTick = !form.TimerActualizacion.Enabled();
  };
  std::optional<DialogWatch> closesEveryDialog;  // a second dialog fails the test instead of blocking it
  platform::Timer user(20, true);
  user.OnTimer = [&] {
    if (form.TimerActualizacion.TickCount() > 0 && !answerer) answerer.emplace("No");
    if (dialogs.Seen().size() > 1 && !closesEveryDialog) closesEveryDialog.emplace();
  };
  form.TimerActualizacion.SetInterval(50);
  form.TimerActualizacion.SetEnabled(true);  // as an activation leaves it
  form.BuscarActualizacionClick();
  ASSERT_TRUE(answerer.has_value());
  ASSERT_TRUE(answerer->Finish()) << answerer->Log();
  ProgramUnderTest::RunQuietly(300ms);
  EXPECT_EQ(form.TimerActualizacion.TickCount(), 1u);
  EXPECT_TRUE(disarmedByTheTick);
  ASSERT_EQ(dialogs.Seen().size(), 1u);
  EXPECT_EQ(dialogs.Seen()[0].text, UpdateQuestion("1.0.2.4"));
}

// A menu of this process on the screen.
bool MenuOpen() {
  for (GtkWindow* window : ToplevelWindows()) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    if (gtk_widget_get_mapped(GTK_WIDGET(window)) && child != nullptr && GTK_IS_MENU(child)) return true;
  }
  return false;
}

// Watches from the event loop for the stored text to become `text` while a dialog or a menu of
// the program is open, then has the user close it; gives up and closes it after a while.
class StoredWhileOpen {
 public:
  StoredWhileOpen(TMainForm& form, std::string text, bool (*open)(), std::function<void()> close)
      : form_(form), text_(std::move(text)), open_(open), close_(std::move(close)) {
    source_ = g_timeout_add(10, +[](gpointer data) -> gboolean { return static_cast<StoredWhileOpen*>(data)->Look(); }, this);
  }
  ~StoredWhileOpen() {
    if (source_ != 0) g_source_remove(source_);
  }
  StoredWhileOpen(const StoredWhileOpen&) = delete;
  StoredWhileOpen& operator=(const StoredWhileOpen&) = delete;

  bool Stored() const { return stored_; }

 private:
  gboolean Look() {
    if (!open_()) return G_SOURCE_CONTINUE;
    stored_ = form_.LabelNuevaActualizacion.Caption() == text_;
    if (!stored_ && g_get_monotonic_time() < deadline_) return G_SOURCE_CONTINUE;
    source_ = 0;
    close_();
    return G_SOURCE_REMOVE;
  }

  TMainForm& form_;
  std::string text_;
  bool (*open_)();
  std::function<void()> close_;
  gint64 deadline_ = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  bool stored_ = false;
  guint source_ = 0;
};

// The hidden browser's events run inside the program's dialogs and menus: the text the manual
// command asks for, arriving while the command's own dialog is open, is stored there and then
// (the dialog judged by the text read before); a read that ends while a menu is open is stored
// while it is open.
TEST(UpdateFileReadDuring, ADialogOrAMenuIsStoredAtOnce) {
  UpdatePage update(TextFile("1.0.2.4"));
  TMainForm& form = update.Form();
  update.Program().Site().SetPage(demo_site::kUpdateVersionPath, TextFile("1.0.2.5"));
  {
    ShownDialogs dialogs;
    std::optional<DialogAnswerer> answerer;
    StoredWhileOpen watch(form, "1.0.2.5", [] { return ShownDialogs::OpenNow() > 0; }, [&] { answerer.emplace("No"); });
    form.BuscarActualizacionClick();
    ASSERT_TRUE(answerer.has_value());
    ASSERT_TRUE(answerer->Finish()) << answerer->Log();
    EXPECT_TRUE(watch.Stored()) << "the fresh text was not stored while the dialog was open";
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_EQ(dialogs.Seen()[0].text, UpdateQuestion("1.0.2.4"));
  }
  if (synthesized_input::OnWayland()) return;  // menus need the X server's pointer here
  update.Program().Site().SetPage(demo_site::kUpdateVersionPath, TextFile("1.0.2.6"));
  StoredWhileOpen watch(form, "1.0.2.6", MenuOpen, [] { synthesized_input::EscapeFromMenus(); });
  struct Reading {
    TMainForm* form;
    bool started = false;
  } reading{&form};
  const guint read = g_timeout_add(10, +[](gpointer data) -> gboolean {
    auto& reading = *static_cast<Reading*>(data);
    if (!MenuOpen()) return G_SOURCE_CONTINUE;
    reading.form->WVBrowserActualizacion.Navigate(UpdateFileURL());
    reading.started = true;
    return G_SOURCE_REMOVE;
  }, &reading);
  form.LabelMenuClick();  // returns once the menu has closed
  if (!reading.started) g_source_remove(read);
  EXPECT_TRUE(reading.started) << "the menu did not open";
  EXPECT_TRUE(watch.Stored()) << "the text read was not stored while the menu was open";
}

class EntryPointProbes : public testing::TestWithParam<bool> {};

// Each entry point asks whether the computer is online once while the web application is shown
// and never while the offline notice is; then the hidden browser's events change nothing.
TEST_P(EntryPointProbes, OnceWhileTheHostIsShownNoneWhileItIsHidden) {
  const bool hostShown = GetParam();
  UpdatePage update(TextFile("1.0.2.3"));
  TMainForm& form = update.Form();
  form.WVWindowParent1.SetVisible(hostShown);
  form.TimerActualizacion.SetEnabled(!hostShown);
  form.Form.SetCaption("antes");

  struct Call {
    const char* name;
    void (*call)(TMainForm&);
  };
  const Call calls[] = {
      {"FormActivate", [](TMainForm& f) { f.FormActivate(); }},
      {"TimerActualizacionTimer", [](TMainForm& f) { f.TimerActualizacionTimer(); }},
      {"NavigationCompleted",
       [](TMainForm& f) {
         const platform::NavigationCompletedEventArgs loaded;
         f.WVBrowserActualizacionNavigationCompleted(&loaded);
       }},
      {"ExecuteScriptCompleted", [](TMainForm& f) { f.WVBrowserActualizacionExecuteScriptCompleted(0, "\"9.9\""); }},
      {"DocumentTitleChanged", [](TMainForm& f) { f.WVBrowserActualizacionDocumentTitleChanged(); }},
  };
  for (const Call& call : calls) {
    const ProbeAttempts probes;
    call.call(form);
    EXPECT_EQ(probes.Count(), hostShown ? 1u : 0u) << call.name;
  }
  EXPECT_EQ(form.LabelNuevaActualizacion.Caption(), hostShown ? "9.9" : "1.0.2.3");
  EXPECT_EQ(form.Form.Caption(), hostShown ? "Quelvo Player v1.0.2.3" : "antes");
  EXPECT_EQ(form.BuscarActualizacion.Visible(), hostShown);
  EXPECT_FALSE(form.TimerActualizacion.Enabled()) << (hostShown ? "the tick disarms it" : "never armed");
}

INSTANTIATE_TEST_SUITE_P(Host, EntryPointProbes, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Shown" : "Hidden");
                         });

struct LoadCase {
  const char* name;
  void (*serve)(ProgramUnderTest&);
  const char* failure;  // part of what the failure says; nullptr: the file is read
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class UpdateFileLoad : public testing::TestWithParam<LoadCase> {};

// A load of the update file ends once, with its outcome. A failed one ends once its error page is
// shown, and the script reads that page; the error page's own load ends nothing more: the next
// load's end is the next one.
TEST_P(UpdateFileLoad, EndsOnceWithItsOutcome) {
  const LoadCase& c = GetParam();
  UpdatePage update(TextFile("1.0.2.3"));
  TMainForm& form = update.Form();
  std::vector<platform::NavigationCompletedEventArgs> ends;
  form.WVBrowserActualizacion.OnNavigationCompleted = [&](const platform::NavigationCompletedEventArgs* aArgs) {
    ends.push_back(*aArgs);
    form.WVBrowserActualizacionNavigationCompleted(aArgs);
  };

  c.serve(update.Program());
  ASSERT_TRUE(update.ReadAgain());
  ASSERT_EQ(ends.size(), 1u);
  if (c.failure == nullptr) {
    EXPECT_TRUE(ends[0].IsSuccess);
    EXPECT_EQ(ends[0].ErrorText, "");
    EXPECT_EQ(form.LabelNuevaActualizacion.Caption(), "1.0.2.4");
  } else {
    EXPECT_FALSE(ends[0].IsSuccess);
    EXPECT_THAT(ends[0].ErrorText, testing::HasSubstr(c.failure));
    EXPECT_NE(ends[0].ErrorText, "");
    // What the script read at the end is the error page, not the file shown before.
    EXPECT_THAT(form.LabelNuevaActualizacion.Caption(), testing::StartsWith(platform::kErrorPageTitle));
  }

  update.Program().Site().SetPage(demo_site::kUpdateVersionPath, TextFile("1.0.2.5"));
  if (!update.Program().Site().HttpsRunning()) update.Program().StartSite();
  form.WVBrowserActualizacion.Navigate(UpdateFileURL());
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.LabelNuevaActualizacion.Caption() == "1.0.2.5"; }))
      << form.LabelNuevaActualizacion.Caption();
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_TRUE(ends[1].IsSuccess);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, UpdateFileLoad,
    testing::Values(
        LoadCase{"FileServed", [](ProgramUnderTest& p) { p.Site().SetPage(demo_site::kUpdateVersionPath, TextFile("1.0.2.4")); },
                 nullptr},
        LoadCase{"FileMissing", [](ProgramUnderTest& p) { p.Site().RemovePage(demo_site::kUpdateVersionPath); },
                 "el servidor respondió con el error 404"},
        LoadCase{"VendorDown", [](ProgramUnderTest& p) { p.Site().StopHttps(); }, ""},
        LoadCase{"TooLargeWithoutALength",
                 [](ProgramUnderTest& p) {
                   p.Site().SetPage(demo_site::kUpdateVersionPath, ChunkedTextFile(std::string(100 * 1024, '1')));
                 },
                 "demasiado grande"}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// The update file's page names itself: the window's title becomes the program's name and version.
TEST(UpdateFileTitle, PutsTheVersionInTheWindowTitle) {
  UpdatePage update({"<!DOCTYPE html><title>Versión publicada</title>1.0.2.3", "text/html; charset=utf-8", {}, 200});
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return update.Form().Form.Caption() == "Quelvo Player v1.0.2.3"; }))
      << update.Form().Form.Caption();
}

}  // namespace
