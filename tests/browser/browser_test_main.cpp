#include "default_browser_receiver.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Before anything asks GLib for the user's folders.
  DefaultBrowserReceiver defaultBrowser;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
