#pragma once

#include "platform/browser.h"
#include "platform/control.h"
#include "platform/tray_icon.h"

#include <string>
#include <vector>

namespace platform {

// What the test suite reads of the program's controls beyond what the program itself asks of
// them. Only the tests link it.
struct TestObservers {
  // The face of the font the label's text is drawn with, as its style asks for it.
  static std::string FontFace(const Label& label);
  // How the icon's last balloon reached the user.
  static BalloonDelivery LastBalloonDelivery(const TrayIcon& icon);
  // What the download list shows, oldest download first; empty while the browser does not exist.
  static std::vector<DownloadListRow> DefaultDownloadDialogRows(const Browser& browser);
  // The browser's page plays a video with its sound, as the program has learnt it; false while the
  // browser does not exist.
  static bool PagePlaysVideo(const Browser& browser);
};

}  // namespace platform
