// Runs on a session bus of its own on which no notification server is running or can be
// started, inside the test desktop's display.
#include "desktop_pointer.h"
#include "dialog_answerer.h"
#include "dialog_watch.h"
#include "notice_windows.h"
#include "program_under_test.h"
#include "synthesized_input.h"
#include "toplevel_windows.h"

#include "platform/application.h"
#include "platform/event_loop.h"
#include "platform/executable_path.h"
#include "platform/timer.h"
#include "platform/test_observers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// Notice windows that the window system shows now: mapped and viewable, not merely asked for.
unsigned ViewableNoticeWindows() {
  unsigned count = 0;
  for (GtkWindow* toplevel : ToplevelWindows()) {
    if (gtk_window_get_type_hint(toplevel) != GDK_WINDOW_TYPE_HINT_NOTIFICATION) continue;
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(toplevel));
    count += window != nullptr && gdk_window_is_viewable(window);
  }
  return count;
}

class FarewellWithoutServer : public testing::Test {
 protected:
  void SetUp() override {
    program_.SetOnline(false);
    program_.StartLoader();
    form_ = &program_.CreateMainForm();
    form_->Form.Show();
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form_->Form.IsShowing(); }));
  }
  void TearDown() override { std::filesystem::remove_all(CacheFolder()); }
  static std::filesystem::path CacheFolder() {
    return std::filesystem::path(platform::ExecutableDirectory()) / "CustomCache";
  }
  ProgramUnderTest program_;
  TMainForm* form_ = nullptr;
};

TEST_F(FarewellWithoutServer, ShowsInTheProgramsOwnNoticeWindowBeforeThePause) {
  form_->ShowFarewellNotice();
  // Nothing has run since: the notice reached the screen before the program paused.
  EXPECT_EQ(ViewableNoticeWindows(), 1u);
  EXPECT_EQ(platform::TestObservers::LastBalloonDelivery(form_->TrayIcon), platform::BalloonDelivery::NoticeWindow);
  const auto notices = NoticeWindowsOnScreen();
  ASSERT_THAT(notices, SizeIs(1));
  EXPECT_THAT(notices[0].texts, ElementsAre("Quelvo Player", "Gracias por utilizar Quelvo Player.\nHasta pronto."));
  EXPECT_EQ(notices[0].iconName, "dialog-information");
}

// The notice reaches the screen with nothing of the program running: a click on the close button
// waiting in the queue and a timer falling due keep their turn until the farewell has returned.
TEST_F(FarewellWithoutServer, NothingOfTheProgramRunsWhileTheNoticeIsDrawn) {
  // Placed by the window manager: the click lands where the button is.
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return gtk_window_is_active(GTK_WINDOW(form_->Form.Window())); }));
  DialogWatch questions;
  platform::Timer due(1, true);
  unsigned ticks = 0;
  due.OnTimer = [&] {
    ++ticks;
    due.SetEnabled(false);
  };
  const desktop::Rect close = desktop::OnScreen(form_->LabelClose);
  synthesized_input::MovePointer(close.CenterX(), close.CenterY());
  synthesized_input::PressButton(1);
  synthesized_input::ReleaseButton(1);

  form_->ShowFarewellNotice();
  EXPECT_EQ(ticks, 0u) << "a timer ticked during the farewell";
  EXPECT_THAT(questions.Seen(), IsEmpty()) << "the close button asked during the farewell";

  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return ticks == 1 && questions.Seen().size() == 1; }))
      << "held: " << ticks << " ticks, " << questions.Seen().size() << " questions";
}

TEST_F(FarewellWithoutServer, TheExitGoesOn) {
  std::filesystem::create_directories(CacheFolder() / "WebsiteData");
  DialogAnswerer answerer("Si");
  platform::Timer user(50, true);
  user.OnTimer = [&] {
    user.SetEnabled(false);
    form_->MenuSalirClick();
  };
  platform::RunApplication(form_->Form);  // returns only once the event loop has ended
  ASSERT_TRUE(answerer.Finish()) << answerer.Log();
  EXPECT_EQ(platform::TestObservers::LastBalloonDelivery(form_->TrayIcon), platform::BalloonDelivery::NoticeWindow);
  EXPECT_FALSE(std::filesystem::exists(CacheFolder()));
}

}  // namespace
