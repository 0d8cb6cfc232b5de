/*
 * Has WebKit write a download into a temporary file, then reads that file back into memory as the
 * outcome. The constructor makes the file and connects the signals: one names the destination, one
 * enforces the size limit, and the failed and finished ones lead to End. WebKit emits finished
 * after failed too, so ended_ makes the later one do nothing.
 */
#include "platform/gtk/browser/page_download.h"

#include <glib/gstdio.h>

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace platform::gtk {

PageDownload::PageDownload(WebKitDownload* download, const std::string& folder, std::uint64_t maximumBytes,
                           std::function<void(PageDownloadOutcome)> done)
    : download_(WEBKIT_DOWNLOAD(g_object_ref(download))), maximumBytes_(maximumBytes), done_(std::move(done)) {
  // Made here, readable by this user only, so that the name is this download's alone.
  std::string path = folder + "/page-XXXXXX";
  // Fills in the X's of the template in place, hence the writable buffer. Only the name is needed,
  // so the descriptor is closed at once.
  const int file = g_mkstemp_full(path.data(), O_RDWR | O_CLOEXEC, 0600);
  if (file >= 0) {
    g_close(file, nullptr);
    path_ = std::move(path);
  } else {
    // Nothing is reported yet: path_ stays empty, decide-destination then cancels, and Failed
    // prefers this text to the engine's word about the cancellation.
    failure_ = g_strerror(errno);
  }

  g_signal_connect(download, "decide-destination", G_CALLBACK(+[](WebKitDownload* webDownload, gchar*, gpointer data) -> gboolean {
                     auto* self = static_cast<PageDownload*>(data);
                     if (self->path_.empty()) {
                       webkit_download_cancel(webDownload);
                       return TRUE;
                     }
                     // The file is the one made for this download just now: the engine may write over it.
                     webkit_download_set_allow_overwrite(webDownload, TRUE);
                     webkit_download_set_destination(webDownload, self->path_.c_str());
                     return TRUE;
                   }),
                   this);
  g_signal_connect(download, "received-data", G_CALLBACK(+[](WebKitDownload*, guint64, gpointer data) {
                     static_cast<PageDownload*>(data)->ReceivedData();
                   }),
                   this);
  g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError* error, gpointer data) {
                     static_cast<PageDownload*>(data)->Failed(error);
                   }),
                   this);
  g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer data) {
                     static_cast<PageDownload*>(data)->Finished();
                   }),
                   this);
}

PageDownload::~PageDownload() {
  // Disconnected before the cancellation, whose failed signal would otherwise call into an object
  // being destroyed.
  g_signal_handlers_disconnect_matched(download_.get(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  if (!ended_) webkit_download_cancel(download_.get());
  if (!path_.empty()) g_remove(path_.c_str());
}

void PageDownload::ReceivedData() {
  // With a limit of 1000, 1000 bytes go on and 1001 cancel. The flag is set before cancelling,
  // because Failed tells an oversized page from other failures by it.
  if (tooLarge_ || webkit_download_get_received_data_length(download_.get()) <= maximumBytes_) return;
  tooLarge_ = true;
  // Its failure ends the read; nothing may follow the cancellation here.
  webkit_download_cancel(download_.get());
}

void PageDownload::Failed(const GError* error) {
  if (ended_) return;
  if (tooLarge_) {
    End({PageDownloadOutcome::Kind::TooLarge, {}, {}});
    return;
  }
  std::string failure = !failure_.empty() ? failure_ : (error != nullptr ? error->message : "");
  End({PageDownloadOutcome::Kind::Failed, {}, std::move(failure)});
}

void PageDownload::Finished() {
  if (ended_) return;
  End(ReadFile());
}

// At most one byte beyond the limit is read: a file that has grown past it is no page.
PageDownloadOutcome PageDownload::ReadFile() const {
  GError* error = nullptr;
  const GObjectPtr<GFile> file(g_file_new_for_path(path_.c_str()));
  const GObjectPtr<GFileInputStream> stream(g_file_read(file.get(), nullptr, &error));
  // The extra byte tells a full page from an oversized one: with a limit of 1000, a file of 1000
  // bytes gives length 1000 and is Read, while a longer one fills all 1001 and is TooLarge.
  std::string contents(maximumBytes_ + 1, '\0');
  gsize length = 0;
  if (stream) g_input_stream_read_all(G_INPUT_STREAM(stream.get()), contents.data(), contents.size(), &length, nullptr, &error);
  // Frees the error of whichever call set it; when opening fails, the read is skipped, so there is
  // at most one.
  const GErrorPtr owned(error);
  if (error != nullptr) return {PageDownloadOutcome::Kind::Failed, {}, error->message};
  if (length > maximumBytes_) return {PageDownloadOutcome::Kind::TooLarge, {}, {}};
  return {PageDownloadOutcome::Kind::Read, GBytesPtr(g_bytes_new(contents.data(), length)), {}};
}

void PageDownload::End(PageDownloadOutcome outcome) {
  // Set before `done` runs, so that a destructor called from it does not cancel a download that
  // has ended.
  ended_ = true;
  // Taken out first: `done` may destroy this object.
  const auto done = std::move(done_);
  done(std::move(outcome));
}

}  // namespace platform::gtk
