/*
 * Follows the downloads of a web context and shows each as a row of list_. "download-started"
 * leads to Started, which makes a Transfer and connects the download's signals to it. The engine
 * then asks DecideDestination for a file, reports progress, and ends with Finished, preceded by
 * Failed if something went wrong. The Transfer is the data of those signals, and its failure and
 * failed fields carry the outcome from one handler to the next.
 */
#include "platform/gtk/browser/downloads.h"

#include "platform/download_file.h"
#include "platform/gtk/browser/page_download.h"

#include <glib/gstdio.h>

#include <utility>

namespace platform::gtk {
namespace {

constexpr char kDownloading[] = "Descargando…";
constexpr char kCompleted[] = "Completada";
constexpr char kCancelled[] = "Cancelada";

std::string ErrorState(const std::string& reason) { return "Error: " + reason; }

}  // namespace

// One download and its row in the list.
struct Downloads::Transfer {
  Downloads* owner;
  GObjectPtr<WebKitDownload> download;
  std::size_t row;
  std::string failure;  // why the program itself stopped it
  bool failed = false;

  Transfer(Downloads* downloads, WebKitDownload* webDownload, std::size_t listRow)
      : owner(downloads), download(GObjectPtr<WebKitDownload>(WEBKIT_DOWNLOAD(g_object_ref(webDownload)))), row(listRow) {}
  ~Transfer() {
    // The download may outlive this record, so the handlers that carry its address are removed by
    // matching that address.
    g_signal_handlers_disconnect_matched(download.get(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
};

Downloads::Downloads(WebKitWebContext* context)
    : context_(GObjectPtr<WebKitWebContext>(WEBKIT_WEB_CONTEXT(g_object_ref(context)))) {
  g_signal_connect(context, "download-started", G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer data) {
                     static_cast<Downloads*>(data)->Started(download);
                   }),
                   this);
}

Downloads::~Downloads() {
  g_signal_handlers_disconnect_matched(context_.get(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
}

std::string Downloads::Folder() const {
  // A folder held in folder_ comes first, then the desktop's download folder; the home folder
  // stands in when the desktop names none.
  if (!folder_.empty()) return folder_;
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return folder != nullptr ? folder : g_get_home_dir();
}

void Downloads::Started(WebKitDownload* download) {
  // A page that its browser reads through a download is no download of the user's.
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (view != nullptr && g_object_get_data(G_OBJECT(view), kPageDownloadComingKey) != nullptr) return;
  // The row is added first, as the Transfer keeps its number. The Transfer sits behind a
  // unique_ptr, so the address given to the signals below stays good when transfers_ grows.
  auto& transfer = *transfers_.emplace_back(std::make_unique<Transfer>(this, download, list_.AddRow(kDownloading)));
  g_signal_connect(download, "decide-destination",
                   G_CALLBACK(+[](WebKitDownload*, gchar* suggestedName, gpointer data) -> gboolean {
                     auto* self = static_cast<Transfer*>(data);
                     return self->owner->DecideDestination(*self, suggestedName);
                   }),
                   &transfer);
  g_signal_connect(download, "notify::estimated-progress",
                   G_CALLBACK(+[](WebKitDownload* webDownload, GParamSpec*, gpointer data) {
                     auto* self = static_cast<Transfer*>(data);
                     self->owner->list_.SetProgress(self->row, webkit_download_get_estimated_progress(webDownload));
                   }),
                   &transfer);
  g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError* error, gpointer data) {
                     auto* self = static_cast<Transfer*>(data);
                     self->owner->Failed(*self, error);
                   }),
                   &transfer);
  g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer data) {
                     auto* self = static_cast<Transfer*>(data);
                     self->owner->Finished(*self);
                   }),
                   &transfer);
  // The browser's own list comes up when a download starts; the page keeps the focus.
  list_.Show(GTK_WIDGET(view), /*takeFocus=*/false);
}

bool Downloads::DecideDestination(Transfer& transfer, const char* suggestedName) {
  const std::string folder = Folder();
  // The desktop may name a download folder that has not been made yet.
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string name = SafeDownloadFileName(suggestedName != nullptr ? suggestedName : "");
  list_.SetFileName(transfer.row, name);
  const ReservedDownloadFile file = ReserveDownloadFile(folder, name);
  if (file.path.empty()) {
    // Kept before the cancel, so that Failed finds the reason whenever the cancel is reported.
    transfer.failure = file.failure;
    webkit_download_cancel(transfer.download.get());
    return true;
  }
  // The row now takes the name of the file really reserved, in place of the cleaned suggestion
  // shown until here.
  GCharPtr fileName(g_path_get_basename(file.path.c_str()));
  list_.SetFileName(transfer.row, fileName.get());
  // The file is the one reserved just now for this download: the engine may write over it.
  webkit_download_set_allow_overwrite(transfer.download.get(), TRUE);
  webkit_download_set_destination(transfer.download.get(), file.path.c_str());
  return true;
}

// The program's own reason is tested first, because its cancel arrives with the same error code as
// the user's. With failure set to "disk full" the row reads "Error: disk full"; tested the other
// way round it would read kCancelled.
void Downloads::Failed(Transfer& transfer, const GError* error) {
  transfer.failed = true;
  if (!transfer.failure.empty())
    list_.SetState(transfer.row, ErrorState(transfer.failure));
  else if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
    list_.SetState(transfer.row, kCancelled);
  else
    list_.SetState(transfer.row, ErrorState(error != nullptr ? error->message : ""));
}

void Downloads::Finished(Transfer& transfer) {
  // The engine emits "finished" after "failed" as well; without this return a failed download
  // would end up marked as completed.
  if (transfer.failed) return;
  // The last estimate reported may fall short of the whole, so the progress is set to its end
  // here.
  list_.SetProgress(transfer.row, 1.0);
  list_.SetState(transfer.row, kCompleted);
}

}  // namespace platform::gtk
