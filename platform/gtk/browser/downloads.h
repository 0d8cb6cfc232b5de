#pragma once

#include "platform/gtk/window/download_list.h"
#include "platform/gtk/glib_handles.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::gtk {

// The downloads of every browser on one web context: each is saved in the download folder under
// a safe name of its own that replaces no existing file, and shown in the download list, which
// comes up (without taking the focus) when a download starts.
class Downloads {
 public:
  explicit Downloads(WebKitWebContext* context);
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // Empty: the user's download folder (the home folder when the desktop names none).
  void SetFolder(std::string folder) { folder_ = std::move(folder); }

  DownloadList& List() { return list_; }

 private:
  struct Transfer;
  void Started(WebKitDownload* download);
  bool DecideDestination(Transfer& transfer, const char* suggestedName);
  void Failed(Transfer& transfer, const GError* error);
  void Finished(Transfer& transfer);
  std::string Folder() const;

  GObjectPtr<WebKitWebContext> context_;
  std::string folder_;
  DownloadList list_;
  // Declared last so that the downloads' signals are disconnected before the rest goes away.
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace platform::gtk
