#pragma once

#include "child_output.h"

#include <string>
#include <vector>

// How a user chooses a menu item: through the item's accessible action (voice control, screen
// reader scripts), a click on it, or the arrow keys and Return. The last two need the X server.
enum class MenuChoice { Action, Pointer, Keyboard };

// Reads the next pop-up menu of this process through the accessibility bus, from another
// process, as a screen reader would, then closes it with Escape. The test's event loop must keep
// running meanwhile.
class MenuReader {
 public:
  MenuReader();
  // Reads the menu, then chooses the item captioned `item` instead of closing the menu.
  MenuReader(const std::string& item, MenuChoice how);
  ~MenuReader();
  MenuReader(const MenuReader&) = delete;
  MenuReader& operator=(const MenuReader&) = delete;

  bool Done() const { return reading_.Done(); }
  // Waits for the reader to end. True when it read a menu.
  bool Finish() { return reading_.Finish(); }
  // One entry per item shown: "-" for a separator, else the caption, then a tab and the
  // shortcut where one is shown.
  const std::vector<std::string>& Items() const { return items_; }
  // Where the menu stood on the screen.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  const std::string& Log() const { return log_; }
  // The item was chosen; through its action, the call was answered.
  bool Chosen() const { return chosen_; }

 private:
  void TakeOffShadows();

  const bool closesInLoop_;
  bool chosen_ = false;
  unsigned closing_ = 0;  // the event loop's call that closes the menu on Wayland, until it ran
  std::vector<std::string> items_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::string log_;
  CommandInBackground reading_;  // last: it ends before what it fills in
};
