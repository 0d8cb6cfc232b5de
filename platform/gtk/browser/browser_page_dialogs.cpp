// The page's own dialogs (alert, confirm, prompt, leaving the page) as the program's.

#include "platform/browser.h"

#include "platform/gtk/browser/browser_view.h"

namespace platform {

void Browser::ConnectPageDialogs() {
  view_->pageDialogs = std::make_unique<gtk::PageDialogs>(view_->webView.get(), [this] { return ShowsPageDialogs; });
}

}  // namespace platform
