#include "platform/tray_icon.h"

#include "platform/line_breaks.h"
#include "platform/gtk/desktop/desktop_notification.h"
#include "platform/gtk/glib_handles.h"
#include "platform/gtk/desktop/notice_window.h"
#include "platform/gtk/desktop/status_notifier_item.h"
#include "platform/gtk/program_resources.h"

#include <X11/Xlib.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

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

// Whether an XEmbed tray manages the notification area of the X display's screen: it owns the
// selection _NET_SYSTEM_TRAY_S<screen>.
bool XEmbedTrayRuns(GdkDisplay* display) {
  if (!GDK_IS_X11_DISPLAY(display)) return false;
  Display* xdisplay = gdk_x11_display_get_xdisplay(display);
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(xdisplay));
  return XGetSelectionOwner(xdisplay, XInternAtom(xdisplay, selection.c_str(), False)) != None;
}

}  // namespace

// GtkStatusIcon is deprecated in GTK 3 but is still the way to reach the notification areas
// (XEmbed system trays) that desktops with a tray offer. Where none runs (Wayland, and X
// desktops that show StatusNotifierItems instead), a StatusNotifierItem shows the icon.
struct TrayIcon::Impl {
  gtk::GObjectPtr<GtkStatusIcon> statusIcon;
  // Kept here: GtkStatusIcon keeps no tooltip on Wayland, where it has no tray widget.
  std::string hint;
  gtk::GObjectPtr<GdkPixbuf> picture;
  std::unique_ptr<gtk::StatusNotifierItem> item;
  gtk::DesktopNotification notification;
  std::unique_ptr<gtk::NoticeWindow> noticeWindow;

  bool StatusIconVisible() const {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return gtk_status_icon_get_visible(statusIcon.get());
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  bool StatusIconEmbedded() const {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return gtk_status_icon_is_embedded(statusIcon.get());
    G_GNUC_END_IGNORE_DEPRECATIONS
  }

  // The item shows the icon while it is visible and no XEmbed tray holds it; a tray that appears
  // takes the icon over from the item, and the item comes back when the tray goes.
  void ShowItemWhereNoTray() {
    const bool wanted = StatusIconVisible() && !StatusIconEmbedded() && !XEmbedTrayRuns(gdk_display_get_default());
    if (!wanted)
      item.reset();
    else if (!item)
      item = std::make_unique<gtk::StatusNotifierItem>(hint, picture.get());
  }
};

TrayIcon::TrayIcon() : impl_(std::make_unique<Impl>()) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  impl_->statusIcon = gtk::AdoptObject(gtk_status_icon_new());
  gtk_status_icon_set_visible(impl_->statusIcon.get(), FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_signal_connect_swapped(impl_->statusIcon.get(), "notify::embedded",
                           G_CALLBACK(+[](Impl* impl) { impl->ShowItemWhereNoTray(); }), impl_.get());
}

TrayIcon::~TrayIcon() { g_signal_handlers_disconnect_by_data(impl_->statusIcon.get(), impl_.get()); }

std::string TrayIcon::Hint() const { return impl_->hint; }

void TrayIcon::SetHint(std::string_view hint) {
  impl_->hint = hint;
  const std::string& text = impl_->hint;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_status_icon_set_tooltip_text(impl_->statusIcon.get(), text.c_str());
  gtk_status_icon_set_title(impl_->statusIcon.get(), text.c_str());
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (impl_->item) impl_->item->SetTitle(text);
}

void TrayIcon::SetIcon(std::string_view resourcePath) {
  gtk::RegisterProgramResources();
  icon_ = resourcePath;
  GError* error = nullptr;
  impl_->picture.reset(gdk_pixbuf_new_from_resource(icon_.c_str(), &error));
  gtk::GErrorPtr owned(error);
  if (impl_->item) impl_->item->SetPicture(impl_->picture.get());
  // Wayland has no XEmbed tray: GTK makes no tray widget there, and would draw the picture for
  // the one it never made.
  if (GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  // The tray scales the picture to its own icon size.
  gtk_status_icon_set_from_pixbuf(impl_->statusIcon.get(), impl_->picture.get());
  G_GNUC_END_IGNORE_DEPRECATIONS
}

bool TrayIcon::Visible() const { return impl_->StatusIconVisible(); }

void TrayIcon::SetVisible(bool visible) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_status_icon_set_visible(impl_->statusIcon.get(), visible);
  G_GNUC_END_IGNORE_DEPRECATIONS
  impl_->ShowItemWhereNoTray();
}

bool TrayIcon::Embedded() const { return impl_->StatusIconEmbedded() || (impl_->item && impl_->item->Registered()); }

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
