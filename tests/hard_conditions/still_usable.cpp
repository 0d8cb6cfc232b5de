/*
 * Plays the user against the main form. The hover check moves the real pointer and polls control
 * and screen. The exit check clicks from a timer, since RunApplication returns only once its loop
 * ends.
 */
#include "still_usable.h"

#include "desktop_pointer.h"
#include "dialog_answerer.h"
#include "platform/application.h"
#include "platform/event_loop.h"
#include "platform/timer.h"
#include "program_under_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace {

// The same colour in opposite byte orders: 1C 2B C4 in the control, C4 2B 1C on the screen.
constexpr platform::TColor kCloseHoverColor = 0x1C2BC4;
constexpr std::uint32_t kCloseHoverOnScreen = 0xC42B1C;

}  // namespace

void ExpectCloseButtonLightsUp(TMainForm& form) {
  const desktop::Rect button = desktop::OnScreen(form.LabelClose);
  const desktop::Rect whole = desktop::OnScreen(form.Form);
  // Starts outside the button, so that the next move enters it even if the pointer already rested
  // there.
  desktop::MoveMouse(whole.CenterX(), whole.CenterY());
  platform::ProcessPendingEvents();
  desktop::MoveMouse(button.CenterX(), button.CenterY());
  EXPECT_TRUE(ProgramUnderTest::RunUntil(
      [&] {
        return form.LabelClose.Color() == kCloseHoverColor &&
               desktop::ScreenPixel(button.x + 3, button.y + 3) == kCloseHoverOnScreen;
      },
      std::chrono::seconds(10)))
      << std::hex << "control " << form.LabelClose.Color() << ", screen "
      << desktop::ScreenPixel(button.x + 3, button.y + 3);
  desktop::MoveMouse(whole.CenterX(), whole.CenterY());
}

void ExpectExitAsksAndEnds(TMainForm& form) {
  DialogAnswerer answerer("Si");
  platform::Timer user(50, true);
  user.OnTimer = [&] {
    // Stopped before the click, so that it cannot click again while the question is open.
    user.SetEnabled(false);
    form.LabelCloseClick();
  };
  // Should the question never come, the test ends the loop itself and fails, rather than hang.
  bool gaveUp = false;
  platform::Timer patience(60000, true);
  patience.OnTimer = [&] {
    patience.SetEnabled(false);
    gaveUp = true;
    platform::TerminateApplication();
  };
  platform::RunApplication(form.Form);
  // The loop returns after either ending; only the flag tells them apart.
  EXPECT_FALSE(gaveUp) << "the exit question did not end the program";
  ASSERT_TRUE(answerer.Finish()) << answerer.Log();
  EXPECT_EQ(answerer.Title(), "Quelvo Player");
  EXPECT_THAT(answerer.Texts(), testing::Contains("¿Estás seguro de que deseas cerrar la aplicación?"));
}
