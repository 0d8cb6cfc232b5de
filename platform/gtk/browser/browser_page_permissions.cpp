// What a page may ask of the user (notifications, the location, the camera and the microphone,
// the clipboard) and the notifications it shows once allowed.

#include "platform/browser.h"

#include "platform/browser_loader.h"
#include "platform/gtk/browser/browser_environment.h"
#include "platform/gtk/browser/browser_view.h"

namespace platform {

void Browser::ConnectPagePermissions() {
  WebKitWebView* webView = view_->webView.get();
  // Without it the page has no camera or microphone to ask for.
  webkit_settings_set_enable_media_stream(webkit_web_view_get_settings(webView), TRUE);
  view_->permissionQuestions =
      std::make_unique<gtk::PermissionQuestions>(webView, loader_.SharedEnvironment()->permissionAnswers->Sites());
  view_->webNotifications = std::make_unique<gtk::WebNotifications>(webView, NotificationIconFile);
}

}  // namespace platform
