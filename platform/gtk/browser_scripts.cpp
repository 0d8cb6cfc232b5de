// Scripts run in the browser's page.

#include "platform/browser.h"

#include "platform/gtk/browser_view.h"

namespace platform {

void Browser::ExecuteScript(std::string_view script) {
  if (!view_ || script.empty()) return;
  webkit_web_view_evaluate_javascript(view_->webView.get(), script.data(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

}  // namespace platform
