#pragma once

#include "child_output.h"

#include <string>
#include <vector>

// Reads the next pop-up menu of this process through the accessibility bus, from another
// process, as a screen reader would, then closes it with Escape. The test's event loop must keep
// running meanwhile.
class MenuReader {
 public:
  MenuReader();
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

 private:
  void TakeOffShadows();

  const bool onWayland_;
  unsigned closing_ = 0;  // the event loop's call that closes the menu on Wayland, until it ran
  std::vector<std::string> items_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::string log_;
  CommandInBackground reading_;  // last: it ends before what it fills in
};
