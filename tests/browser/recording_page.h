#pragma once

#include "program_under_test.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The web application replaced by a page that writes what reaches it into its title, entry
// after entry: "keydown F1 trusted", "keyup a trusted ctrl", "contextmenu", "wheel ctrl",
// "focus", "scale 2", "filter none", "fullscreen on". The key P puts its player (a 320 × 180 box)
// in the page's own full screen. Its script offers forget() to start a new record.
class RecordingPage {
 public:
  static constexpr char kEmptyTitle[] = "listo";

  // The program on line, its window shown, the page loaded and the update file read; `prepare`
  // sees the main window before it is shown.
  explicit RecordingPage(MainFormSettings settings = ProgramUnderTest::kShortPauses,
                         const std::function<void(TMainForm&)>& prepare = {});

  ProgramUnderTest& Program() { return program_; }
  TMainForm& Form() { return *form_; }

  std::vector<std::string> Seen() const;
  // The entries of the page's dimming ("filter brightness(50%)", "filter none"), in order.
  std::vector<std::string> Filters() const;
  // Runs the event loop until the page's last dimming entry is "filter none".
  bool BackToFullBrightness();
  // Runs the event loop until `entry` is the last one written.
  bool WaitFor(std::string_view entry);
  // Empties the record and waits until the page has done so.
  bool Forget();
  // Has the page write `expression` (a script expression) as an entry and waits for it; empty
  // when it did not come.
  std::string Ask(std::string_view expression);

 private:
  ProgramUnderTest program_;
  TMainForm* form_ = nullptr;
  unsigned updateReads_ = 0;
};
