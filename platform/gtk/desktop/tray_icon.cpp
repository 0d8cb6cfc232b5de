#include "platform/tray_icon.h"

#include "platform/line_breaks.h"
#include "platform/gtk/desktop/desktop_notification.h"
#include "platform/gtk/glib_handles.h"
#include "platform/gtk/desktop/notice_window.h"
#include "platform/gtk/program_resources.h"

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>

namespace platform {

namespace {

const char* BalloonIconName(TBalloonFlags flags) {
  switch (flags) {
    case TBalloonFlags::bfInfo: return "dialog-information";
    case TBalloonFlags::bfWarning: return "dialog-warning";
    case TBalloonFlags::bfError: return "dialog-error";
    case TBalloonFlags::bfNone: break;
  }
  return nullptr;
}

}  // namespace

// GtkStatusIcon is deprecated in GTK 3 but is still the way to reach the notification areas
// (XEmbed system trays) that desktops with a tray offer.
struct TrayIcon::Impl {
  gtk::GObjectPtr<GtkStatusIcon> statusIcon;
  gtk::DesktopNotification notification;
  std::unique_ptr<gtk::NoticeWindow> noticeWindow;
};

TrayIcon::TrayIcon() : impl_(std::make_unique<Impl>()) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  impl_->statusIcon = gtk::AdoptObject(gtk_status_icon_new());
  gtk_status_icon_set_visible(impl_->statusIcon.get(), FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

TrayIcon::~TrayIcon() = default;

std::string TrayIcon::Hint() const {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk::GCharPtr hint(gtk_status_icon_get_tooltip_text(impl_->statusIcon.get()));
  G_GNUC_END_IGNORE_DEPRECATIONS
  return hint ? hint.get() : "";
}

void TrayIcon::SetHint(std::string_view hint) {
  const std::string text(hint);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_status_icon_set_tooltip_text(impl_->statusIcon.get(), text.c_str());
  gtk_status_icon_set_title(impl_->statusIcon.get(), text.c_str());
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void TrayIcon::SetIcon(std::string_view resourcePath) {
  gtk::RegisterProgramResources();
  icon_ = resourcePath;
  // Wayland has no XEmbed tray: GTK makes no tray widget there, and would draw the picture for
  // the one it never made.
  if (GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) return;
  GError* error = nullptr;
  gtk::GObjectPtr<GdkPixbuf> picture(gdk_pixbuf_new_from_resource(icon_.c_str(), &error));
  gtk::GErrorPtr owned(error);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  // The tray scales the picture to its own icon size.
  gtk_status_icon_set_from_pixbuf(impl_->statusIcon.get(), picture.get());
  G_GNUC_END_IGNORE_DEPRECATIONS
}

bool TrayIcon::Visible() const {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  return gtk_status_icon_get_visible(impl_->statusIcon.get());
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void TrayIcon::SetVisible(bool visible) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_status_icon_set_visible(impl_->statusIcon.get(), visible);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

bool TrayIcon::Embedded() const {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  return gtk_status_icon_is_embedded(impl_->statusIcon.get());
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void TrayIcon::ShowBalloonHint() {
  const char* iconName = BalloonIconName(BalloonFlags);
  impl_->noticeWindow.reset();
  if (impl_->notification.Show(BalloonTitle, BalloonHint, iconName, BalloonTimeout)) {
    lastDelivery_ = BalloonDelivery::DesktopNotification;
    return;
  }
  impl_->noticeWindow = std::make_unique<gtk::NoticeWindow>(
      WithLineBreaks(BalloonTitle), WithLineBreaks(BalloonHint), iconName, BalloonTimeout);
  lastDelivery_ = BalloonDelivery::NoticeWindow;
}

}  // namespace platform
