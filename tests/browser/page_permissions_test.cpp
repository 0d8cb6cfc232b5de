#include "dialog_answerer.h"
#include "dialog_watch.h"
#include "desktop_pointer.h"
#include "recording_page.h"
#include "site_paths.h"
#include "toplevel_windows.h"
#include "web_processes.h"

#include "app/browser/addresses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kAskForNotifications[] = "Notification.requestPermission().then(answer => note('notifications ' + answer));";
constexpr char kAskForTheLocation[] =
    "navigator.geolocation.getCurrentPosition(() => note('location known'), error => note('location error ' + error.code));";
constexpr char kReadTheClipboard[] =
    "navigator.clipboard.readText().then(text => note('clipboard ' + text), error => note('clipboard ' + error.name));";
constexpr char kNotificationsQuestion[] = "localhost quiere mostrarle notificaciones.";
constexpr char kLocationQuestion[] = "localhost quiere conocer su ubicación.";
constexpr char kClipboardQuestion[] = "localhost quiere leer lo que ha copiado en el portapapeles.";

// The question's button captioned `caption`; null when it has none.
GtkWidget* ButtonOf(GtkWidget* widget, const char* caption) {
  return FirstWidgetInside(widget, [caption](GtkWidget* inside) {
    return GTK_IS_BUTTON(inside) && g_strcmp0(gtk_button_get_label(GTK_BUTTON(inside)), caption) == 0;
  });
}

// Its buttons take input, as a user and a screen reader see them.
bool TakesInput(GtkMessageDialog* question) {
  GtkWidget* allow = ButtonOf(GTK_WIDGET(question), "Permitir");
  GtkWidget* block = ButtonOf(GTK_WIDGET(question), "Bloquear");
  return allow != nullptr && block != nullptr && gtk_widget_is_sensitive(allow) && gtk_widget_is_sensitive(block);
}

std::string TextOf(GtkMessageDialog* question) {
  g_autofree gchar* text = nullptr;
  g_object_get(question, "text", &text, nullptr);
  return text != nullptr ? text : "";
}

bool Noted(const RecordingPage& page, const std::string& entry) {
  const std::vector<std::string> seen = page.Seen();
  return std::find(seen.begin(), seen.end(), entry) != seen.end();
}

// The page has noted nothing but the window's activations (a question going away activates it
// again).
bool RecordEmpty(RecordingPage& page) {
  const std::vector<std::string> seen = page.Seen();
  return !page.Form().WVBrowser1.DocumentTitle().empty() &&
         std::all_of(seen.begin(), seen.end(), [](const std::string& entry) { return entry == "focus"; });
}

// Loads the page again, as a reload would, and waits until it is back with an empty record.
bool LoadAgain(RecordingPage& page) {
  platform::Browser& browser = page.Form().WVBrowser1;
  auto original = browser.OnNavigationCompleted;
  unsigned loads = 0;
  browser.OnNavigationCompleted = [&](const platform::NavigationCompletedEventArgs* args) {
    if (original) original(args);
    ++loads;
  };
  browser.Navigate(WebApplicationURL());
  const bool back = ProgramUnderTest::RunUntil([&] { return loads > 0 && RecordEmpty(page); });
  browser.OnNavigationCompleted = original;
  return back;
}

enum class Answer { Permitir, Bloquear, Escape, Enter };

struct AnswerCase {
  const char* name;
  const char* request;
  const char* question;
  Answer answer;
  const char* outcome;  // what the page then notes
  const char* copiedElsewhere = nullptr;  // text another program put on the clipboard first
};

void PrintTo(const AnswerCase& answerCase, std::ostream* out) { *out << answerCase.name; }

class PermissionQuestions : public testing::TestWithParam<AnswerCase> {};

// The page's request waits for the user: the question names the site and what it asks for, its
// answer (a button, or a key that takes "Bloquear") reaches the page.
TEST_P(PermissionQuestions, AskTheUserAndPassTheAnswerToThePage) {
  const AnswerCase& c = GetParam();
  RecordingPage page;
  TMainForm& form = page.Form();
  if (c.copiedElsewhere != nullptr) gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), c.copiedElsewhere, -1);

  if (c.answer == Answer::Permitir || c.answer == Answer::Bloquear) {
    DialogAnswerer answerer(c.answer == Answer::Permitir ? "Permitir" : "Bloquear");
    form.WVBrowser1.ExecuteScript(c.request);
    ASSERT_TRUE(Answered(answerer)) << answerer.Log() << testing::PrintToString(page.Seen());
    EXPECT_EQ(answerer.Title(), "Quelvo Player");
    EXPECT_THAT(answerer.Texts(), ElementsAre(c.question));
  } else {
    form.WVBrowser1.ExecuteScript(c.request);
    // The keys go to the question once it has the keyboard and takes them.
    ASSERT_TRUE(ProgramUnderTest::RunUntil([] {
      return ShownMessageDialog() && gtk_window_is_active(GTK_WINDOW(ShownMessageDialog())) && TakesInput(ShownMessageDialog());
    })) << testing::PrintToString(page.Seen());
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(ShownMessageDialog())), "Quelvo Player");
    EXPECT_EQ(TextOf(ShownMessageDialog()), c.question);
    ASSERT_TRUE(desktop::TypeKeys(c.answer == Answer::Escape ? "Escape" : "Return"));
  }
  EXPECT_TRUE(page.WaitFor(c.outcome)) << testing::PrintToString(page.Seen());
  EXPECT_TRUE(ProgramUnderTest::RunUntil([] { return ShownMessageDialog() == nullptr; }));
  EXPECT_THAT(page.Filters(), IsEmpty()) << "the page behind the question is not dimmed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PermissionQuestions,
    testing::Values(
        AnswerCase{"NotificationsAllowed", kAskForNotifications, kNotificationsQuestion, Answer::Permitir,
                   "notifications granted"},
        AnswerCase{"NotificationsBlocked", kAskForNotifications, kNotificationsQuestion, Answer::Bloquear,
                   "notifications denied"},
        AnswerCase{"LocationBlocked", kAskForTheLocation, kLocationQuestion, Answer::Bloquear, "location error 1"},
        // The test desktop has no location service: an allowed page hears that its position is
        // unavailable, and is not left waiting.
        AnswerCase{"LocationAllowedWithoutALocationService", kAskForTheLocation, kLocationQuestion, Answer::Permitir,
                   "location error 2"},
        AnswerCase{"ClipboardAllowed", kReadTheClipboard, kClipboardQuestion, Answer::Permitir,
                   "clipboard copiado en otro programa", "copiado en otro programa"},
        AnswerCase{"EscapeBlocks", kAskForNotifications, kNotificationsQuestion, Answer::Escape, "notifications denied"},
        AnswerCase{"EnterTakesTheDefaultBloquear", kAskForTheLocation, kLocationQuestion, Answer::Enter,
                   "location error 1"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// Hands the program the window system's events that have arrived, and nothing else: no timer of
// the event loop runs meanwhile. Answers the kinds of the events handed.
std::vector<GdkEventType> HandArrivedEvents() {
  GdkDisplay* display = gdk_display_get_default();
  gdk_display_sync(display);
  std::vector<GdkEventType> handed;
  while (GdkEvent* event = gdk_display_get_event(display)) {
    handed.push_back(event->type);
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  return handed;
}

enum class Input { ClickPermitir, Escape, Enter };

struct EarlyInputCase {
  const char* name;
  Input input;
  const char* outcome;  // what the page notes once the same input is taken
};

void PrintTo(const EarlyInputCase& inputCase, std::ostream* out) { *out << inputCase.name; }

// Sends the input through the real pointer and keyboard; answers the kind of event that ends it.
GdkEventType Send(Input input, GtkMessageDialog* question) {
  if (input != Input::ClickPermitir) {
    EXPECT_TRUE(desktop::TypeKeys(input == Input::Escape ? "Escape" : "Return"));
    return GDK_KEY_PRESS;
  }
  GtkWidget* allow = ButtonOf(GTK_WIDGET(question), "Permitir");
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gtk_widget_get_window(allow), &x, &y);
  GtkAllocation place;
  gtk_widget_get_allocation(allow, &place);
  desktop::MoveMouse(x + place.x + place.width / 2, y + place.y + place.height / 2);
  desktop::Click();
  return GDK_BUTTON_RELEASE;
}

class QuestionInFront : public testing::TestWithParam<EarlyInputCase> {};

// A page may ask on the first click of a double click, the question opening under the pointer, or
// while the user types: input that reaches the question as it comes to the front answers nothing.
// Its buttons say so, and once they take input the same click or key answers.
TEST_P(QuestionInFront, TakesNoInputForAMoment) {
  const EarlyInputCase& c = GetParam();
  RecordingPage page;
  page.Form().WVBrowser1.ExecuteScript(kAskForNotifications);
  ASSERT_TRUE(ProgramUnderTest::RunUntil([] { return ShownMessageDialog() && gtk_window_is_active(GTK_WINDOW(ShownMessageDialog())); }))
      << testing::PrintToString(page.Seen());
  GtkMessageDialog* question = ShownMessageDialog();
  // Held, so that it may be asked about after it has gone.
  const std::unique_ptr<GtkMessageDialog, decltype(&g_object_unref)> held(GTK_MESSAGE_DIALOG(g_object_ref(question)),
                                                                         &g_object_unref);
  EXPECT_FALSE(TakesInput(question)) << "the buttons take input as the question comes to the front";

  // The input reaches the program before anything else of its event loop runs, the end of the
  // question's pause included.
  const GdkEventType last = Send(c.input, question);
  const std::vector<GdkEventType> handed = HandArrivedEvents();
  ASSERT_NE(std::ranges::find(handed, last), handed.end()) << "the input did not arrive";
  EXPECT_EQ(ShownMessageDialog(), question) << "the question was answered";
  ProgramUnderTest::RunUntil([&] { return ShownMessageDialog() != question || TakesInput(question); });
  EXPECT_TRUE(RecordEmpty(page)) << testing::PrintToString(page.Seen());

  ASSERT_EQ(ShownMessageDialog(), question);
  ASSERT_TRUE(TakesInput(question));
  Send(c.input, question);
  EXPECT_TRUE(page.WaitFor(c.outcome)) << testing::PrintToString(page.Seen());
  EXPECT_TRUE(ProgramUnderTest::RunUntil([] { return ShownMessageDialog() == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Cases, QuestionInFront,
                         testing::Values(EarlyInputCase{"ClickOnPermitir", Input::ClickPermitir, "notifications granted"},
                                         EarlyInputCase{"Escape", Input::Escape, "notifications denied"},
                                         EarlyInputCase{"Enter", Input::Enter, "notifications denied"}),
                         [](const testing::TestParamInfo<EarlyInputCase>& info) { return std::string(info.param.name); });

// Two requests at once get a question each, in turn; the answers hold for the site for the rest
// of the run (the page loaded again, also in a new web process, is answered without a question,
// and reads its permissions as answered) and go with the run: the next run asks again.
TEST(PermissionAnswers, HoldForTheSiteForTheRunOnly) {
  MainFormSettings settings = ProgramUnderTest::kShortPauses;
  settings.BrowserReloadAfterProcessEndInterval = 1000;
  std::optional<RecordingPage> page;
  page.emplace(settings);
  {
    DialogAnswerer first("Permitir");
    page->Form().WVBrowser1.ExecuteScript(std::string(kAskForNotifications) + kAskForTheLocation);
    ASSERT_TRUE(Answered(first)) << first.Log();
    EXPECT_THAT(first.Texts(), ElementsAre(kNotificationsQuestion));
    ASSERT_TRUE(page->WaitFor("notifications granted")) << testing::PrintToString(page->Seen());
    // The second question comes once the first has gone.
    ASSERT_TRUE(ProgramUnderTest::RunUntil([] { return ShownMessageDialog() && TextOf(ShownMessageDialog()) == kLocationQuestion; }));
    DialogAnswerer second("Bloquear");
    ASSERT_TRUE(Answered(second)) << second.Log();
    EXPECT_THAT(second.Texts(), ElementsAre(kLocationQuestion));
    ASSERT_TRUE(page->WaitFor("location error 1")) << testing::PrintToString(page->Seen());
  }

  {
    const DialogWatch noQuestion;
    ASSERT_TRUE(LoadAgain(*page));
    EXPECT_EQ(page->Ask("Notification.permission"), "granted");
    page->Form().WVBrowser1.ExecuteScript(
        std::string(kAskForNotifications) + kAskForTheLocation +
        "navigator.permissions.query({name: 'geolocation'}).then(status => note('geolocation ' + status.state));");
    EXPECT_TRUE(ProgramUnderTest::RunUntil([&] {
      return Noted(*page, "notifications granted") && Noted(*page, "location error 1") && Noted(*page, "geolocation denied");
    })) << testing::PrintToString(page->Seen());

    // A new web process learns the answers too.
    const unsigned loads = page->Program().Site().RequestCount(demo_site::kPlayerPagePath);
    ASSERT_GT(KillWebProcesses(), 0u);
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] {
      return page->Program().Site().RequestCount(demo_site::kPlayerPagePath) > loads && RecordEmpty(*page);
    })) << "the page did not come back";
    EXPECT_EQ(page->Ask("Notification.permission"), "granted");
    EXPECT_THAT(noQuestion.Seen(), IsEmpty());
  }

  page.reset();
  page.emplace();
  EXPECT_EQ(page->Ask("Notification.permission"), "default");
  DialogAnswerer again("Bloquear");
  page->Form().WVBrowser1.ExecuteScript(kAskForNotifications);
  ASSERT_TRUE(Answered(again)) << again.Log();
  EXPECT_THAT(again.Texts(), ElementsAre(kNotificationsQuestion));
  EXPECT_TRUE(page->WaitFor("notifications denied")) << testing::PrintToString(page->Seen());
}

// A page that goes while its question is open takes the question with it, unanswered: nothing is
// left on the screen, nothing is remembered, and the page loaded again is asked afresh.
TEST(PermissionQuestionsOfAPageThatGoes, CloseUnanswered) {
  RecordingPage page;
  TMainForm& form = page.Form();
  form.WVBrowser1.ExecuteScript(kAskForTheLocation);
  ASSERT_TRUE(ProgramUnderTest::RunUntil([] { return ShownMessageDialog() != nullptr; })) << testing::PrintToString(page.Seen());

  ASSERT_TRUE(LoadAgain(page));
  EXPECT_TRUE(ProgramUnderTest::RunUntil([] { return ShownMessageDialog() == nullptr; })) << "the question stayed behind";
  ProgramUnderTest::RunQuietly(500ms);
  EXPECT_EQ(ShownMessageDialog(), nullptr);

  DialogAnswerer answerer("Bloquear");
  form.WVBrowser1.ExecuteScript(kAskForTheLocation);
  ASSERT_TRUE(Answered(answerer)) << answerer.Log();
  EXPECT_THAT(answerer.Texts(), ElementsAre(kLocationQuestion));
  EXPECT_TRUE(page.WaitFor("location error 1")) << testing::PrintToString(page.Seen());
}

}  // namespace
