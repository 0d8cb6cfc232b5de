#pragma once

#include "platform/gtk/glib_handles.h"

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <string>

namespace platform::gtk {

// Marks a web view whose browser has just turned its page's answer into a download, to read the
// page from that download: the download that starts next for the view is the browser's own, and
// the download list leaves it out.
inline constexpr char kPageDownloadComingKey[] = "quelvo-page-download-coming";

// How a page read through a download ended.
struct PageDownloadOutcome {
  enum class Kind { Read, TooLarge, Failed };
  Kind kind = Kind::Failed;
  GBytesPtr bytes;      // Read: the whole page
  std::string failure;  // Failed: why, as the engine or the system says it
};

// One page that a browser reads through a download: the network process writes the answer into
// a private file in `folder` (never the user's download folder) instead of handing it to the web
// process, so that an answer announcing no length is held nowhere whole while it arrives. The
// download is cancelled once more than `maximumBytes` have arrived. `done` runs once, as the
// last thing this object does in that event: it may destroy the object. Destroying it before
// the end cancels the download, and `done` never runs; the file is removed in every case.
class PageDownload {
 public:
  PageDownload(WebKitDownload* download, const std::string& folder, std::uint64_t maximumBytes,
               std::function<void(PageDownloadOutcome)> done);
  ~PageDownload();
  PageDownload(const PageDownload&) = delete;
  PageDownload& operator=(const PageDownload&) = delete;

 private:
  void ReceivedData();
  void Failed(const GError* error);
  void Finished();
  PageDownloadOutcome ReadFile() const;
  void End(PageDownloadOutcome outcome);

  GObjectPtr<WebKitDownload> download_;
  std::string path_;
  std::string failure_;  // why the file could not be made
  std::uint64_t maximumBytes_;
  std::function<void(PageDownloadOutcome)> done_;
  bool tooLarge_ = false;
  bool ended_ = false;
};

}  // namespace platform::gtk
