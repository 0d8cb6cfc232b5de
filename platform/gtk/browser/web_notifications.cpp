#include "platform/gtk/browser/web_notifications.h"

#include "platform/balloon_text.h"
#include "platform/gtk/desktop/notification_server.h"
#include "platform/gtk/glib_handles.h"

#include <gtk/gtk.h>
#include <libnotify/notify.h>

#include <utility>

namespace platform::gtk {
namespace {

// The label of the notification's "default" action: servers run it on a click and seldom show it.
constexpr char kShowAction[] = "Mostrar";

std::string TextOf(const char* text) { return text != nullptr ? text : ""; }

// The picture every window of the program shows as its icon.
GdkPixbuf* WindowIcon() {
  GList* icons = gtk_window_get_default_icon_list();
  GdkPixbuf* icon = icons != nullptr ? GDK_PIXBUF(icons->data) : nullptr;
  g_list_free(icons);
  return icon;
}

std::shared_ptr<WebKitNotification> Share(WebKitNotification* notification) {
  return {WEBKIT_NOTIFICATION(g_object_ref(notification)), g_object_unref};
}

}  // namespace

// A page's notification and the desktop's notification that shows it.
struct WebNotifications::Shown {
  WebNotifications* owner = nullptr;
  GObjectPtr<WebKitNotification> page;
  GObjectPtr<NotifyNotification> desktop;
  gulong pageClosed = 0;
  gulong desktopClosed = 0;

  Shown() = default;
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;
  ~Shown() {
    if (pageClosed != 0) g_signal_handler_disconnect(page.get(), pageClosed);
    if (desktopClosed != 0) g_signal_handler_disconnect(desktop.get(), desktopClosed);
    // The action's data is this object.
    notify_notification_clear_actions(desktop.get());
  }
};

WebNotifications::WebNotifications(WebKitWebView* webView, std::string iconFile)
    : webView_(webView), iconFile_(std::move(iconFile)) {
  g_signal_connect(webView, "show-notification",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNotification* notification, gpointer self) -> gboolean {
                     return static_cast<WebNotifications*>(self)->Show(notification);
                   }),
                   this);
}

// The program's notifications go with it: a click on one would reach nothing.
WebNotifications::~WebNotifications() {
  g_signal_handlers_disconnect_by_data(webView_, this);
  for (const std::unique_ptr<Shown>& shown : shown_) {
    GError* error = nullptr;
    notify_notification_close(shown->desktop.get(), &error);
    GErrorPtr owned(error);
  }
}

bool WebNotifications::Show(WebKitNotification* notification) {
  if (!NotificationServerAvailable()) return false;
  InitializeNotifications();
  const bool iconFileExists = !iconFile_.empty() && g_file_test(iconFile_.c_str(), G_FILE_TEST_IS_REGULAR);
  const std::string body = NotificationBody(TextOf(webkit_notification_get_body(notification)), ServerReadsMarkup());

  auto shown = std::make_unique<Shown>();
  shown->owner = this;
  shown->page = GObjectPtr<WebKitNotification>(WEBKIT_NOTIFICATION(g_object_ref(notification)));
  shown->desktop = AdoptObject(notify_notification_new(TextOf(webkit_notification_get_title(notification)).c_str(),
                                                       body.c_str(), iconFileExists ? iconFile_.c_str() : nullptr));
  NotifyNotification* desktop = shown->desktop.get();
  if (!iconFileExists)
    if (GdkPixbuf* icon = WindowIcon()) notify_notification_set_image_from_pixbuf(desktop, icon);
  // Desktops that keep their notifications by program find the program's entry by it.
  if (const char* desktopId = g_get_prgname()) notify_notification_set_hint_string(desktop, "desktop-entry", desktopId);
  if (ServerOffersActions())
    notify_notification_add_action(
        desktop, "default", kShowAction,
        +[](NotifyNotification*, char*, gpointer data) {
          auto* clicked = static_cast<Shown*>(data);
          clicked->owner->Clicked(*clicked);
        },
        shown.get(), nullptr);
  shown->desktopClosed = g_signal_connect(desktop, "closed", G_CALLBACK(+[](NotifyNotification*, gpointer data) {
                                            auto* closed = static_cast<Shown*>(data);
                                            closed->owner->ClosedOnTheDesktop(*closed);
                                          }),
                                          shown.get());
  shown->pageClosed = g_signal_connect(notification, "closed", G_CALLBACK(+[](WebKitNotification*, gpointer data) {
                                         auto* withdrawn = static_cast<Shown*>(data);
                                         withdrawn->owner->WithdrawnByThePage(*withdrawn);
                                       }),
                                       shown.get());

  GError* error = nullptr;
  if (!notify_notification_show(desktop, &error)) {
    GErrorPtr owned(error);
    return false;
  }
  shown_.push_back(std::move(shown));
  return true;
}

std::unique_ptr<WebNotifications::Shown> WebNotifications::TakeOut(Shown& shown) {
  for (auto item = shown_.begin(); item != shown_.end(); ++item) {
    if (item->get() != &shown) continue;
    std::unique_ptr<Shown> taken = std::move(*item);
    shown_.erase(item);
    return taken;
  }
  return nullptr;
}

void WebNotifications::Clicked(Shown& shown) {
  // The desktop's permission to raise the window, good for this click only.
  const std::string activationToken = TextOf(notify_notification_get_activation_token(shown.desktop.get()));
  delivery_.Deliver([this, page = Share(shown.page.get()), activationToken] {
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(webView_));
    if (GTK_IS_WINDOW(toplevel)) {
      if (!activationToken.empty()) gtk_window_set_startup_id(GTK_WINDOW(toplevel), activationToken.c_str());
      gtk_window_present(GTK_WINDOW(toplevel));
    }
    webkit_notification_clicked(page.get());
  });
}

void WebNotifications::WithdrawnByThePage(Shown& shown) {
  const std::unique_ptr<Shown> withdrawn = TakeOut(shown);
  if (!withdrawn) return;
  GError* error = nullptr;
  notify_notification_close(withdrawn->desktop.get(), &error);  // gone from the desktop already: nothing to do
  GErrorPtr owned(error);
}

// After the click it may have had, in that order.
void WebNotifications::ClosedOnTheDesktop(Shown& shown) {
  const std::unique_ptr<Shown> closed = TakeOut(shown);
  if (!closed) return;
  delivery_.Deliver([page = Share(closed->page.get())] { webkit_notification_close(page.get()); });
}

}  // namespace platform::gtk
