#include "desktop_pointer.h"
#include "dialog_answerer.h"
#include "notification_server.h"
#include "recording_page.h"

#include "platform/executable_path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace {

constexpr char kTitle[] = "Reunión a las 10";
constexpr char kBody[] = "Sala 2, planta baja";

// Runs the event loop while the answerer looks for its dialog; true once it has pressed the button.
bool Answered(DialogAnswerer& answerer) {
  return ProgramUnderTest::RunUntil([&] { return answerer.Done(); }, std::chrono::seconds(90)) && answerer.Finish();
}

// The page, allowed to show notifications, shows one that notes what happens to it.
void ShowNotification(RecordingPage& page) {
  DialogAnswerer answerer("Permitir");
  page.Form().WVBrowser1.ExecuteScript("Notification.requestPermission().then(answer => note('notifications ' + answer));");
  ASSERT_TRUE(Answered(answerer)) << answerer.Log();
  ASSERT_TRUE(page.WaitFor("notifications granted")) << testing::PrintToString(page.Seen());
  page.Form().WVBrowser1.ExecuteScript(std::string("window.shown = new Notification('") + kTitle + "', {body: '" + kBody +
                                       "'});"
                                       "shown.onshow = () => note('shown'); shown.onclick = () => note('click');");
  ASSERT_TRUE(page.WaitFor("shown")) << testing::PrintToString(page.Seen());
  ASSERT_TRUE(ProgramUnderTest::RunUntil([] { return NotificationServer::Displayed() == 1; }));
}

// The page's notification is the program's on the desktop: its name, its icon (the picture beside
// the executable), the page's title and body; the page closing it takes it off the screen.
TEST(WebNotifications, ReachTheDesktopFromTheProgramAndGoWhenThePageClosesThem) {
  ASSERT_TRUE(NotificationServer::Running());
  NotificationServer::CloseAll();
  RecordingPage page;
  ASSERT_NO_FATAL_FAILURE(ShowNotification(page));

  page.Form().WVBrowser1.ExecuteScript("shown.close();");
  ASSERT_TRUE(ProgramUnderTest::RunUntil([] { return NotificationServer::Displayed() == 0; }))
      << "the notification stayed on the screen";
  const std::optional<ReceivedNotification> received = NotificationServer::Newest(kTitle);
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(received->appName, "Quelvo Player");
  EXPECT_EQ(received->body, kBody);
  const std::filesystem::path besideTheExecutable =
      std::filesystem::path(platform::ExecutableDirectory()) / "quelvo-player.png";
  ASSERT_TRUE(std::filesystem::exists(besideTheExecutable));
  EXPECT_EQ(received->iconPath, besideTheExecutable.string());
}

// A click on the notification brings the program's window forward, out of the task bar, and
// reaches the page.
TEST(WebNotifications, ClickBringsTheWindowForwardAndReachesThePage) {
  ASSERT_TRUE(NotificationServer::Running());
  NotificationServer::CloseAll();
  RecordingPage page;
  TMainForm& form = page.Form();
  ASSERT_NO_FATAL_FAILURE(ShowNotification(page));
  form.Form.Minimize();
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return form.Form.WindowState() == platform::wsMinimized; }));

  NotificationServer::Click();
  EXPECT_TRUE(page.WaitFor("click")) << testing::PrintToString(page.Seen());
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] {
    return form.Form.WindowState() == platform::wsNormal && desktop::ActiveForTheWindowManager(form.Form);
  })) << "the window stayed in the background";
  NotificationServer::CloseAll();
}

}  // namespace
