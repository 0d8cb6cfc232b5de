// The pause before the window shows: nothing of the program runs in it, while the browser engine
// starts its processes.
#include "desktop_pointer.h"
#include "program_under_test.h"
#include "synthesized_input.h"
#include "update_check_events.h"
#include "web_processes.h"

#include "platform/timer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// A window of the test's own with a button: a click on it is the user's input, as on the program's.
class ButtonWindow {
 public:
  ButtonWindow() : window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)), button_(gtk_button_new_with_label("Pulsar")) {
    gtk_window_set_default_size(GTK_WINDOW(window_), 200, 100);
    gtk_container_add(GTK_CONTAINER(window_), button_);
    gtk_widget_show_all(window_);
  }
  ~ButtonWindow() { gtk_widget_destroy(window_); }
  ButtonWindow(const ButtonWindow&) = delete;
  ButtonWindow& operator=(const ButtonWindow&) = delete;

  bool Ready() const { return gtk_window_is_active(GTK_WINDOW(window_)); }
  GtkWidget* Button() const { return button_; }

  // A click waiting in the event queue.
  void QueueClick() const {
    const desktop::Rect button = desktop::OnScreen(platform::Control(button_));
    synthesized_input::MovePointer(button.CenterX(), button.CenterY());
    synthesized_input::PressButton(1);
    synthesized_input::ReleaseButton(1);
  }

 private:
  GtkWidget* window_;
  GtkWidget* button_;
};

// The program's own pause, the length it has: the engine's processes have it to start in.
TEST(StartUpPause, RunsNothingOfTheProgramWhileTheEngineStarts) {
  ProgramUnderTest program;
  program.SetOnline(true);
  MainFormSettings settings = ProgramUnderTest::kShortPauses;
  settings.ShowPauseMilliseconds = 1000;
  ButtonWindow other;
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return other.Ready(); }));
  ASSERT_THAT(EngineProcessesOfThisProgram("WebKitWebProces"), IsEmpty());

  program.StartLoader();
  TMainForm& form = program.CreateMainForm(settings);
  LeaveOutTheUpdateCheck(form);

  std::vector<std::string> seen;
  platform::Timer due(1, true);
  due.OnTimer = [&] {
    seen.push_back("tick");
    due.SetEnabled(false);
  };
  g_signal_connect_swapped(other.Button(), "clicked", G_CALLBACK(+[](std::vector<std::string>* seen) {
                             seen->push_back("click");
                           }),
                           &seen);
  other.QueueClick();

  form.FormShow();
  const double pauseOver = NowSinceBoot();
  EXPECT_THAT(seen, IsEmpty()) << "ran during the pause";
  EXPECT_FALSE(program.Loader().Initialized()) << "the loader's readiness came during the pause";
  EXPECT_FALSE(form.WVBrowser1.Initialized());
  seen.push_back("pause over");

  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return seen.size() == 3 && form.WVBrowser1.Initialized(); }))
      << testing::PrintToString(seen);
  EXPECT_EQ(seen.front(), "pause over");
  EXPECT_THAT(std::vector<std::string>(seen.begin() + 1, seen.end()), UnorderedElementsAre("tick", "click"));
  // The engine's processes were started while the program paused (the kernel counts to 10 ms).
  for (const char* kind : {"WebKitWebProces", "WebKitNetworkPr"}) {
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return !EngineProcessesOfThisProgram(kind).empty(); })) << kind;
    const std::vector<pid_t> processes = EngineProcessesOfThisProgram(kind);
    ASSERT_THAT(processes, testing::SizeIs(1)) << kind;
    EXPECT_LT(StartedSinceBoot(processes[0]), pauseOver) << kind << " started after the pause";
  }
  // The browsers took over the engine's processes: no second web process.
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.WVBrowser1.DocumentTitle() != ""; }));
  EXPECT_THAT(EngineProcessesOfThisProgram("WebKitWebProces"), testing::SizeIs(1));
}

}  // namespace
