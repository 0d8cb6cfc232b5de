#include "desktop_pointer.h"
#include "dialog_answerer.h"
#include "dialog_watch.h"
#include "recording_page.h"
#include "toplevel_windows.h"

#include <gtk/gtk.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;

constexpr char kCaption[] = "localhost dice";
constexpr char kStopDialogs[] = "Impedir que esta página abra más cuadros de diálogo";

std::string TextOf(GtkMessageDialog* dialog) {
  g_autofree gchar* text = nullptr;
  g_object_get(dialog, "text", &text, nullptr);
  return text != nullptr ? text : "";
}

// The first widget of `type` inside `widget`; null when there is none.
GtkWidget* Find(GtkWidget* widget, GType type) {
  return FirstWidgetInside(widget, [type](GtkWidget* inside) { return G_TYPE_CHECK_INSTANCE_TYPE(inside, type); });
}

// The dialog is in front, with the keyboard.
bool DialogActive() { return ShownMessageDialog() != nullptr && gtk_window_is_active(GTK_WINDOW(ShownMessageDialog())); }

enum class Way { Aceptar, Cancelar, Enter, Escape, CloseRequest };

struct AnswerCase {
  const char* name;
  const char* script;   // notes what the page's dialog answered
  const char* message;  // what the dialog says
  Way way;
  const char* typed;    // typed into a prompt's entry first, or null
  const char* outcome;  // what the page notes
  std::vector<std::string> buttons;
};

void PrintTo(const AnswerCase& answerCase, std::ostream* out) { *out << answerCase.name; }

constexpr char kConfirm[] = "note('confirm ' + confirm('¿Borrar la lista?'));";
constexpr char kAlert[] = "alert('Lista borrada'); note('alert closed');";
constexpr char kPrompt[] = "note('prompt ' + JSON.stringify(prompt('¿Nombre de la lista?', 'Favoritas')));";

class PageDialogAnswers : public testing::TestWithParam<AnswerCase> {};

// The page's dialog is the program's, captioned with the site, the page's text, the program's
// buttons; its answer, by a button or a key, reaches the page, which waited for it.
TEST_P(PageDialogAnswers, ReachThePage) {
  const AnswerCase& c = GetParam();
  RecordingPage page;
  TMainForm& form = page.Form();
  if (c.way == Way::Aceptar || c.way == Way::Cancelar) {
    DialogAnswerer answerer(c.way == Way::Aceptar ? "Aceptar" : "Cancelar");
    form.WVBrowser1.ExecuteScript(c.script);
    ASSERT_TRUE(Answered(answerer)) << answerer.Log() << testing::PrintToString(page.Seen());
    EXPECT_EQ(answerer.Title(), kCaption);
    EXPECT_THAT(answerer.Texts(), ElementsAre(c.message));
    EXPECT_EQ(answerer.Description(), c.message);
    EXPECT_THAT(answerer.Buttons(), IsSupersetOf(c.buttons));
    if (c.buttons.size() == 1) {
      EXPECT_THAT(answerer.Buttons(), Not(Contains("Cancelar")));
    }
  } else {
    form.WVBrowser1.ExecuteScript(c.script);
    ASSERT_TRUE(ProgramUnderTest::RunUntil(DialogActive)) << testing::PrintToString(page.Seen());
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(ShownMessageDialog())), kCaption);
    EXPECT_EQ(TextOf(ShownMessageDialog()), c.message);
    if (c.typed != nullptr) {
      GtkWidget* entry = Find(GTK_WIDGET(ShownMessageDialog()), GTK_TYPE_ENTRY);
      ASSERT_NE(entry, nullptr);
      ASSERT_TRUE(desktop::TypeKeys(c.typed));
      ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return std::string(gtk_entry_get_text(GTK_ENTRY(entry))) != "Favoritas"; }));
    }
    if (c.way == Way::CloseRequest) {
      gtk_window_close(GTK_WINDOW(ShownMessageDialog()));
    } else {
      ASSERT_TRUE(desktop::TypeKeys(c.way == Way::Escape ? "Escape" : "Return"));
    }
  }
  EXPECT_TRUE(page.WaitFor(c.outcome)) << testing::PrintToString(page.Seen());
  EXPECT_TRUE(ProgramUnderTest::RunUntil([] { return ShownMessageDialog() == nullptr; }));
}

const std::vector<std::string> kOkCancel{"Aceptar", "Cancelar"};
const std::vector<std::string> kOk{"Aceptar"};

INSTANTIATE_TEST_SUITE_P(
    Cases, PageDialogAnswers,
    testing::Values(
        AnswerCase{"ConfirmAceptar", kConfirm, "¿Borrar la lista?", Way::Aceptar, nullptr, "confirm true", kOkCancel},
        AnswerCase{"ConfirmCancelar", kConfirm, "¿Borrar la lista?", Way::Cancelar, nullptr, "confirm false", kOkCancel},
        AnswerCase{"ConfirmEnter", kConfirm, "¿Borrar la lista?", Way::Enter, nullptr, "confirm true", kOkCancel},
        AnswerCase{"ConfirmEscape", kConfirm, "¿Borrar la lista?", Way::Escape, nullptr, "confirm false", kOkCancel},
        AnswerCase{"ConfirmCloseBox", kConfirm, "¿Borrar la lista?", Way::CloseRequest, nullptr, "confirm false", kOkCancel},
        AnswerCase{"AlertAceptar", kAlert, "Lista borrada", Way::Aceptar, nullptr, "alert closed", kOk},
        AnswerCase{"AlertEnter", kAlert, "Lista borrada", Way::Enter, nullptr, "alert closed", kOk},
        AnswerCase{"AlertEscape", kAlert, "Lista borrada", Way::Escape, nullptr, "alert closed", kOk},
        AnswerCase{"PromptDefault", kPrompt, "¿Nombre de la lista?", Way::Aceptar, nullptr, "prompt \"Favoritas\"", kOkCancel},
        // The default text is selected: what the user types takes its place.
        AnswerCase{"PromptTyped", kPrompt, "¿Nombre de la lista?", Way::Enter, "c a s a", "prompt \"casa\"", kOkCancel},
        AnswerCase{"PromptCancelar", kPrompt, "¿Nombre de la lista?", Way::Cancelar, nullptr, "prompt null", kOkCancel},
        AnswerCase{"PromptEscape", kPrompt, "¿Nombre de la lista?", Way::Escape, nullptr, "prompt null", kOkCancel}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// A long text is cut where the dialog shows it; screen readers read it whole, as the dialog's
// description, up to a bound.
TEST(PageDialogText, CutOnTheScreenWholeForScreenReaders) {
  RecordingPage page;
  DialogAnswerer answerer("Aceptar");
  page.Form().WVBrowser1.ExecuteScript("alert('a'.repeat(3000) + 'FIN'); note('alert closed');");
  ASSERT_TRUE(Answered(answerer)) << answerer.Log();
  ASSERT_EQ(answerer.Texts().size(), 1u);
  EXPECT_EQ(answerer.Texts()[0], std::string(1000, 'a') + "…");
  EXPECT_EQ(answerer.Description(), std::string(3000, 'a') + "FIN");
  EXPECT_TRUE(page.WaitFor("alert closed")) << testing::PrintToString(page.Seen());
}

// A page that goes while its dialog is open takes the dialog with it, unanswered.
TEST(PageDialogOfAPageThatGoes, ClosesUnanswered) {
  RecordingPage page;
  page.Form().WVBrowser1.ExecuteScript(kConfirm);
  ASSERT_TRUE(ProgramUnderTest::RunUntil([] { return ShownMessageDialog() != nullptr; })) << testing::PrintToString(page.Seen());
  unsigned loads = 0;
  page.Form().WVBrowser1.OnNavigationCompleted = [&](const platform::NavigationCompletedEventArgs*) { ++loads; };
  page.Form().WVBrowser1.Navigate("about:blank");
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return loads > 0 && ShownMessageDialog() == nullptr; })) << "the dialog stayed";
  ProgramUnderTest::RunQuietly(500ms);
  EXPECT_EQ(ShownMessageDialog(), nullptr);
}

// A page in a loop of dialogs is offered, from the third dialog in a row, to stop them: once
// ticked, its further dialogs are answered at once, unseen.
TEST(PageDialogRow, StoppedByTheTick) {
  RecordingPage page;
  page.Form().WVBrowser1.ExecuteScript(
      "let shown = 0; for (let i = 0; i < 50; ++i) { alert('Otra vez ' + i); ++shown; }"
      " note('confirm ' + confirm('¿Seguro?')); note('shown ' + shown);");
  for (int i = 0; i < 2; ++i) {
    DialogAnswerer answerer("Aceptar");
    ASSERT_TRUE(Answered(answerer)) << answerer.Log();
    EXPECT_THAT(answerer.Log(), Not(testing::HasSubstr(kStopDialogs))) << "offered at dialog " << i + 1;
  }
  DialogAnswerer third("Aceptar", getpid(), kStopDialogs);
  ASSERT_TRUE(Answered(third)) << third.Log();
  EXPECT_TRUE(page.WaitFor("shown 50")) << testing::PrintToString(page.Seen());
  EXPECT_THAT(page.Seen(), Contains("confirm false"));
  EXPECT_EQ(ShownMessageDialog(), nullptr);
}

// The hidden browser that reads the update file never shows a dialog of its page.
TEST(UpdateBrowserDialogs, AnsweredUnseen) {
  RecordingPage page;
  DialogWatch watch;
  unsigned done = 0;
  std::string answer;
  page.Form().WVBrowserActualizacion.OnExecuteScriptCompleted = [&](std::int32_t, const std::string& json) {
    ++done;
    answer = json;
  };
  page.Form().WVBrowserActualizacion.ExecuteScript("alert('actualización'); String(confirm('¿Seguro?'))");
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return done > 0; }));
  EXPECT_EQ(answer, "\"false\"");
  EXPECT_THAT(watch.Seen(), IsEmpty());
  EXPECT_EQ(ShownMessageDialog(), nullptr);
}

}  // namespace
