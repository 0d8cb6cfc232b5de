// The browser's download list: the list belongs to the shared environment, which sees the
// downloads of every browser.

#include "platform/browser.h"

#include "platform/gtk/browser/browser_environment.h"

namespace platform {
namespace {

gtk::DownloadList* ListOf(const BrowserLoader& loader) {
  BrowserLoader::Environment* environment = loader.SharedEnvironment();
  return environment != nullptr ? &environment->downloads->List() : nullptr;
}

}  // namespace

void Browser::OpenDefaultDownloadDialog() {
  gtk::DownloadList* list = ListOf(loader_);
  if (ViewWidget() != nullptr && list != nullptr) list->Show(ViewWidget(), /*takeFocus=*/true);
}

void Browser::CloseDefaultDownloadDialog() {
  gtk::DownloadList* list = ListOf(loader_);
  if (ViewWidget() != nullptr && list != nullptr) list->Hide();
}

bool Browser::DefaultDownloadDialogOpen() const {
  const gtk::DownloadList* list = ListOf(loader_);
  return ViewWidget() != nullptr && list != nullptr && list->IsShowing();
}

}  // namespace platform
