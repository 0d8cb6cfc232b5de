#pragma once

#include <string>
#include <vector>

// A notice window of the program's own on the screen, as the test reads it.
struct NoticeOnScreen {
  std::string windowTitle;
  std::vector<std::string> texts;  // its labels, top to bottom
  std::string iconName;            // empty: no icon
  bool acceptsFocus = true;
  bool active = false;
};

// The program's notice windows now on the screen.
std::vector<NoticeOnScreen> NoticeWindowsOnScreen();
