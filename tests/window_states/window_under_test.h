#pragma once

#include "recording_page.h"
#include "window_look.h"

#include "platform/keyboard.h"

#include <optional>
#include <string>

// The main window with the page loaded, short pauses, counting the runs of its state-change handler.
class WindowUnderTest {
 public:
  static constexpr std::optional<platform::VirtualKey> kNoModifier = std::nullopt;

  // The full-screen notice stays until the window leaves full screen, unless a time is given.
  explicit WindowUnderTest(unsigned fullScreenNoticeMilliseconds = 600000);

  RecordingPage& Page() { return page_; }
  TMainForm& Form() { return page_.Form(); }
  unsigned StateChanges() const { return stateChanges_; }

  // Keys typed into the page, which has the keyboard; returns once the page has seen them all.
  void TypeInPage(std::optional<platform::VirtualKey> modifier, platform::VirtualKey key);
  // Keys typed on the window's own controls (nothing in the window has the focus) through the
  // real keyboard; returns once the window's key handler has given the page the focus.
  void TypeOnOwnControls(const std::string& keys);
  void ClickMaximizeButton();

  // Where a step of a walk through the window's states starts: the window's look and the runs of
  // the state-change handler so far.
  struct StepStart {
    WindowLook look;
    unsigned stateChanges;
  };
  StepStart BeginStep() { return {LookOf(Form()), stateChanges_}; }
  // Once the step has acted: the window takes the look `expected`, and the state-change handler
  // has run once if the step entered full screen from the normal window, else not at all.
  void ExpectStepEndsIn(const StepStart& start, const WindowLook& expected);

 private:
  // Empties the page's record and marks the new start in it.
  bool ForgetKeys();

  unsigned stateChanges_ = 0;
  RecordingPage page_;
};
