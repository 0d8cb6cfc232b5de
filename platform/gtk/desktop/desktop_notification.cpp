#include "platform/gtk/desktop/desktop_notification.h"

#include "platform/balloon_text.h"
#include "platform/gtk/desktop/notification_server.h"
#include "platform/line_breaks.h"

#include <gtk/gtk.h>

namespace platform::gtk {

namespace {

constexpr int kIconSize = 48;

// The icon's file in the desktop's icon theme, which every server can show; the bare name when
// the theme has none.
std::string IconForServer(const char* iconName) {
  if (iconName == nullptr) return "";
  GObjectPtr<GtkIconInfo> info(gtk_icon_theme_lookup_icon(gtk_icon_theme_get_default(), iconName, kIconSize,
                                                           GTK_ICON_LOOKUP_FORCE_REGULAR));
  const char* file = info ? gtk_icon_info_get_filename(info.get()) : nullptr;
  return file != nullptr ? file : iconName;
}

}  // namespace

bool DesktopNotification::Show(const std::string& title, const std::string& text, const char* iconName,
                               unsigned timeoutMilliseconds) {
  closeTimer_.Cancel();
  if (!NotificationServerAvailable()) return false;
  InitializeNotifications();
  const std::string summary = WithLineBreaks(title);
  const std::string body = NotificationBody(text, ServerReadsMarkup());
  const std::string icon = IconForServer(iconName);
  if (!notification_)
    notification_ = AdoptObject(notify_notification_new(summary.c_str(), body.c_str(), icon.c_str()));
  else
    notify_notification_update(notification_.get(), summary.c_str(), body.c_str(), icon.c_str());
  notify_notification_set_timeout(notification_.get(), static_cast<gint>(timeoutMilliseconds));

  GError* error = nullptr;
  if (!notify_notification_show(notification_.get(), &error)) {
    GErrorPtr owned(error);
    return false;
  }
  // Some servers keep notifications until they are dismissed: close it ourselves on time.
  closeTimer_.StartAfter(timeoutMilliseconds, [this] { Close(); });
  return true;
}

void DesktopNotification::Close() {
  GError* error = nullptr;
  notify_notification_close(notification_.get(), &error);  // already closed by the server: nothing to do
  GErrorPtr owned(error);
}

}  // namespace platform::gtk
