#pragma once

#include <string>

namespace platform {

// One row of the download list as it shows: the file's name, the progress bar's fraction
// (0 to 1) and the state text.
struct DownloadListRow {
  std::string fileName;
  double progress = 0;
  std::string state;
};

}  // namespace platform
