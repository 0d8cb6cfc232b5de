#pragma once

#include <string>
#include <vector>

// What a message dialog of this process showed: its text, its kind and its buttons.
struct ShownDialog {
  std::string text;
  std::string kind;                  // "information", "error", "question", ...
  std::vector<std::string> buttons;  // in their order
  std::string defaultButton;
};

// Notes each message dialog of this process once, when it reaches the screen; answering it is
// left to the test.
class ShownDialogs {
 public:
  ShownDialogs();
  ~ShownDialogs();
  ShownDialogs(const ShownDialogs&) = delete;
  ShownDialogs& operator=(const ShownDialogs&) = delete;

  const std::vector<ShownDialog>& Seen() const { return seen_; }
  // Message dialogs on the screen now.
  static unsigned OpenNow();

 private:
  unsigned source_ = 0;
  std::vector<ShownDialog> seen_;
};
