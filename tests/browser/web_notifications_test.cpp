#include "desktop_pointer.h"
#include "dialog_answerer.h"
#include "notification_server.h"
#include "recording_page.h"
#include "stand_in_notification_server.h"

#include "platform/executable_path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kTitle[] = "Reunión a las 10";
constexpr char kBody[] = "Sala 2, planta baja";

constexpr std::size_t kMostShown = 5;  // of one page's notifications on the desktop
constexpr std::size_t kTitleCharacters = 200;
constexpr std::size_t kBodyCharacters = 1000;

void AllowNotifications(RecordingPage& page) {
  DialogAnswerer answerer("Permitir");
  page.Form().WVBrowser1.ExecuteScript("Notification.requestPermission().then(answer => note('notifications ' + answer));");
  ASSERT_TRUE(Answered(answerer)) << answerer.Log();
  ASSERT_TRUE(page.WaitFor("notifications granted")) << testing::PrintToString(page.Seen());
}

// The page, allowed to show notifications, shows one that notes what happens to it.
void ShowNotification(RecordingPage& page) {
  ASSERT_NO_FATAL_FAILURE(AllowNotifications(page));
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

// UTF-8 characters in `text`.
std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

// A page floods a server that holds its answers: while none has come, the program still takes
// the user's keys to the page, and the server has seen only a few notifications, each cut to what
// servers show. Once it answers, the flood's last notification reaches it, and no more than a
// few were on its screen at any time. Runs in a desktop of its own without a notification server
// (skips where one runs), where a server that holds its answers takes the server's name.
TEST(WebNotificationsFlood, NeverHoldTheProgramAndReachTheDesktopBounded) {
  if (NotificationServer::Running()) GTEST_SKIP() << "a notification server runs on this desktop";
  StandInNotificationServer server;
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return server.Serving(); }));
  RecordingPage page;
  ASSERT_NO_FATAL_FAILURE(AllowNotifications(page));
  constexpr int kFlood = 40;
  page.Form().WVBrowser1.ExecuteScript("for (let i = 0; i < " + std::to_string(kFlood) +
                                       "; ++i) new Notification('n' + i + ' ' + 'x'.repeat(1e6), "
                                       "{body: 'b'.repeat(2e6)});"
                                       "note('flooded');");
  ASSERT_TRUE(page.WaitFor("flooded")) << testing::PrintToString(page.Seen());
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return server.Held() == kMostShown; }))
      << server.Held() << " calls held";

  ASSERT_TRUE(desktop::TypeKeys("a"));
  EXPECT_TRUE(page.WaitFor("keyup a trusted")) << testing::PrintToString(page.Seen());
  EXPECT_EQ(server.Held(), kMostShown) << "the server answered meanwhile: nothing was shown about holding";
  std::vector<StandInNotificationServer::Received> calls = server.Calls();
  EXPECT_EQ(calls.size(), kMostShown);
  for (const StandInNotificationServer::Received& call : calls) {
    EXPECT_EQ(Characters(call.summary), kTitleCharacters + 1) << "cut, and an ellipsis after";
    EXPECT_EQ(Characters(call.body), kBodyCharacters + 1);
  }

  server.Release();
  const std::string lastTitle = "n" + std::to_string(kFlood - 1) + " ";
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] {
    calls = server.Calls();
    return !calls.empty() && calls.back().summary.starts_with(lastTitle);
  })) << calls.size() << " calls, the last one " << (calls.empty() ? "" : calls.back().summary.substr(0, 8));
  EXPECT_LE(server.MostShownAtOnce(), kMostShown);
}

}  // namespace
