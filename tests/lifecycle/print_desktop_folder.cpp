// Prints the desktop folder as the program finds it, or "(none)": GLib reads the user's folder
// settings once per process, so each look-up that the tests make is a process of its own.

#include "platform/desktop.h"

#include <iostream>

int main() {
  std::cout << platform::DesktopFolder().value_or("(none)");
  return 0;
}
