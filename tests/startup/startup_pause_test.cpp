// The pause before the window shows: nothing of the program runs in it, while the browser engine
// starts its processes.
#include "button_window.h"
#include "desktop_pointer.h"
#include "program_under_test.h"
#include "synthesized_input.h"
#include "update_check_events.h"
#include "web_processes.h"

#include "app/lifecycle/profile_folder.h"
#include "app/program_identity.h"
#include "platform/application.h"
#include "platform/timer.h"
#include "platform/user_cache_folder.h"
#include "platform/writable_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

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

// The profile folder of the built program beside the tests: a second start of it with that
// profile hands over to whoever runs with it.
std::string PlayersProfileFolder() {
  const std::string folder = std::filesystem::path(QUELVO_PLAYER).parent_path().string();
  return ProfileFolderFor(folder, platform::IsUsersOwnWritableFolder(folder), platform::UserCacheFolder());
}

// The second start of the program, run in the background on the desktop's session bus (as the
// desktop starts it, not as a child of the program, whose children get the program's own); its
// end is seen from the event loop.
class SecondStart {
 public:
  explicit SecondStart(const std::string& desktopBus) {
    gchar* argv[] = {const_cast<gchar*>(QUELVO_PLAYER), nullptr};
    gchar** environment = g_environ_setenv(g_get_environ(), "DBUS_SESSION_BUS_ADDRESS", desktopBus.c_str(), TRUE);
    GError* error = nullptr;
    const bool started = g_spawn_async(nullptr, argv, environment, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid_, &error);
    g_strfreev(environment);
    if (!started) {
      ADD_FAILURE() << "the second start did not start: " << error->message;
      g_error_free(error);
      return;
    }
    g_child_watch_add(pid_, +[](GPid pid, gint status, gpointer data) {
      auto* self = static_cast<SecondStart*>(data);
      self->ended_ = true;
      self->succeeded_ = g_spawn_check_wait_status(status, nullptr);
      self->pid_ = 0;
      g_spawn_close_pid(pid);
    }, this);
  }
  ~SecondStart() {
    if (pid_ == 0) return;
    kill(pid_, SIGKILL);  // it started a window of its own instead of handing over
    ProgramUnderTest::RunUntil([&] { return ended_; });
  }
  SecondStart(const SecondStart&) = delete;
  SecondStart& operator=(const SecondStart&) = delete;

  bool Ended() const { return ended_; }
  bool EndedWithStatusZero() const { return ended_ && succeeded_; }

 private:
  GPid pid_ = 0;
  bool ended_ = false;
  bool succeeded_ = false;
};

// A second start of the program while the first pauses before its window shows: the hand-over
// waits with the program's other handlers, and the window comes forward only after the pause,
// never before FormShow has finished.
TEST(StartUpPause, ASecondStartDuringItBringsTheWindowForwardOnlyAfterIt) {
  const std::string desktopBus = g_getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr ? g_getenv("DBUS_SESSION_BUS_ADDRESS") : "";
  ProgramUnderTest program;
  program.SetOnline(true);
  program.StartLoader();
  platform::ProgramInstance instance(ProgramIdentity());
  ASSERT_FALSE(instance.HandOverToRunningInstance(PlayersProfileFolder())) << "another copy runs with the profile";
  // The hand-over arrives as the activation of this copy's registration, the process's first
  // application.
  GApplication* registration = g_application_get_default();
  ASSERT_NE(registration, nullptr) << "no session bus";
  MainFormSettings settings = ProgramUnderTest::kShortPauses;
  settings.ShowPauseMilliseconds = 1000;
  TMainForm& form = program.CreateMainForm(settings);
  LeaveOutTheUpdateCheck(form);
  instance.PresentOnLaterStarts(form.Form);
  GtkWidget* window = form.Form.Window();

  struct During {
    GtkWidget* window;
    std::string desktopBus;
    std::unique_ptr<SecondStart> start;
    bool handedOver = false;
    bool shownAtTheHandOver = false;
  } during{window, desktopBus, nullptr};
  const gulong watching = g_signal_connect_swapped(registration, "activate", G_CALLBACK(+[](During* during) {
                                                     during->handedOver = true;
                                                     during->shownAtTheHandOver = gtk_widget_get_visible(during->window);
                                                   }),
                                                   &during);
  bool shownAfterFormShow = true;
  form.Form.OnShow = [&] {
    // The loop runs inside the pause: the second start is made there, and the pause lasts until
    // its hand-over has arrived and it has ended.
    g_idle_add(+[](gpointer data) -> gboolean {
      auto& during = *static_cast<During*>(data);
      during.start = std::make_unique<SecondStart>(during.desktopBus);
      ProgramUnderTest::RunUntil([&] { return during.handedOver && during.start->Ended(); });
      return G_SOURCE_REMOVE;
    }, &during);
    form.FormShow();
    shownAfterFormShow = gtk_widget_get_visible(window);
  };
  form.Form.Show();
  g_signal_handler_disconnect(registration, watching);

  ASSERT_TRUE(during.handedOver) << "the hand-over did not arrive during the pause";
  EXPECT_TRUE(during.start->EndedWithStatusZero());
  EXPECT_FALSE(during.shownAtTheHandOver) << "the window showed during the pause";
  EXPECT_FALSE(shownAfterFormShow) << "the window showed before FormShow had finished";
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return gtk_window_is_active(GTK_WINDOW(window)); }))
      << "the window did not come forward";
}

}  // namespace
