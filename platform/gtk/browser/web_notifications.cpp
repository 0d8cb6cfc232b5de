/*
 * Carries a page's notifications to the desktop's server and brings clicks and closings back. Each
 * one lives as an entry in shown_ or waiting_: Show makes it, Admit gives it a place, Send asks
 * the server, and Answered records the id by which later signals find it. An entry in shown_ with
 * id 0 is still on its way and stays there until its answer, since pending callbacks refer to it.
 * Whatever reaches the page goes through delivery_, in turn with the program's other handlers.
 */
#include "platform/gtk/browser/web_notifications.h"

#include "platform/balloon_text.h"
#include "platform/gtk/glib_handles.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <utility>

namespace platform::gtk {
namespace {

// The label of the notification's "default" action: servers run it on a click and seldom show it.
constexpr char kShowAction[] = "Mostrar";

// A page's text as valid UTF-8, at most `characters` long.
std::string PageText(const char* text, std::size_t characters) {
  if (text == nullptr) return "";
  GCharPtr valid(g_utf8_make_valid(text, -1));
  return CutForNotification(valid.get(), characters);
}

// The picture every window of the program shows as its icon, as the "image-data" hint.
GVariantPtr WindowIconImage() {
  GList* icons = gtk_window_get_default_icon_list();
  GdkPixbuf* icon = icons != nullptr ? GDK_PIXBUF(icons->data) : nullptr;
  // Frees only the list; the icon still belongs to the toolkit.
  g_list_free(icons);
  if (icon == nullptr) return nullptr;
  GObjectPtr<GdkPixbuf> small(gdk_pixbuf_scale_simple(icon, 64, 64, GDK_INTERP_BILINEAR));
  if (!small) return nullptr;
  const guint8* pixels = gdk_pixbuf_read_pixels(small.get());
  const gsize length = gdk_pixbuf_get_byte_length(small.get());
  // Copies the pixels, so the array outlives the scaled picture. It is a floating value, which the
  // tuple below takes over through "@ay".
  GVariant* data = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixels, length, 1);
  return GVariantPtr(g_variant_ref_sink(g_variant_new(
      "(iiibii@ay)", gdk_pixbuf_get_width(small.get()), gdk_pixbuf_get_height(small.get()),
      gdk_pixbuf_get_rowstride(small.get()), gdk_pixbuf_get_has_alpha(small.get()),
      gdk_pixbuf_get_bits_per_sample(small.get()), gdk_pixbuf_get_n_channels(small.get()), data)));
}

std::shared_ptr<WebKitNotification> Share(WebKitNotification* notification) {
  return {WEBKIT_NOTIFICATION(g_object_ref(notification)), g_object_unref};
}

}  // namespace

// A page's notification and the desktop's notification that shows it.
struct WebNotifications::Shown {
  GObjectPtr<WebKitNotification> page;
  gulong pageClosed = 0;
  std::uint32_t id = 0;         // the server's; 0 while on its way there
  bool withdrawn = false;       // by the page while on its way
  std::string activationToken;  // the desktop's permission to raise the window, for a click

  Shown() = default;
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;
  ~Shown() {
    // Runs before the page member gives up its reference, so the object is still there to
    // disconnect from.
    if (pageClosed != 0) g_signal_handler_disconnect(page.get(), pageClosed);
  }
};

WebNotifications::WebNotifications(WebKitWebView* webView, std::string iconFile)
    : webView_(webView),
      iconFile_(std::move(iconFile)),
      server_({.closed = [this](std::uint32_t id) { ClosedOnTheDesktop(id); },
               .actionInvoked =
                   [this](std::uint32_t id, const std::string& action) {
                     // Ids without an entry in shown_ are ignored.
                     if (Shown* clicked = OnTheDesktop(id); clicked != nullptr && action == "default") Clicked(*clicked);
                   },
               .activationToken =
                   [this](std::uint32_t id, const std::string& token) {
                     // Kept on the entry because the click arrives as a separate signal; Clicked
                     // uses whatever token has come by then.
                     if (Shown* clicked = OnTheDesktop(id)) clicked->activationToken = token;
                   }}) {
  g_signal_connect(webView, "show-notification",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNotification* notification, gpointer self) -> gboolean {
                     return static_cast<WebNotifications*>(self)->Show(notification);
                   }),
                   this);
}

// The program's notifications go with it: a click on one would reach nothing.
WebNotifications::~WebNotifications() {
  g_signal_handlers_disconnect_by_data(webView_, this);
  for (const ShownPtr& shown : shown_) server_.Close(shown->id);
}

bool WebNotifications::Show(WebKitNotification* notification) {
  // FALSE leaves the notification to the engine's own handling.
  if (!server_.MayReachAServer()) return false;
  auto shown = std::make_unique<Shown>();
  shown->page = GObjectPtr<WebKitNotification>(WEBKIT_NOTIFICATION(g_object_ref(notification)));
  shown->pageClosed = g_signal_connect_swapped(
      notification, "closed", G_CALLBACK(+[](WebNotifications* self, WebKitNotification* page) {
        // Returns at the first match, because withdrawing may erase the very item the loop stands
        // on.
        for (const ShownPtr& shown : self->shown_)
          if (shown->page.get() == page) return self->WithdrawnByThePage(*shown);
        for (const ShownPtr& shown : self->waiting_)
          if (shown->page.get() == page) return self->WithdrawnByThePage(*shown);
      }),
      this);
  Admit(std::move(shown));
  return true;
}

void WebNotifications::Admit(ShownPtr shown) {
  if (shown_.size() < kMostShown) return Send(std::move(shown), 0);
  // Only an entry with an id can be replaced. With ids 0, 7, 8, 9, 10, the one with 7 gives way
  // although the first is older.
  const auto oldest = std::ranges::find_if(shown_, [](const ShownPtr& item) { return item->id != 0; });
  if (oldest != shown_.end()) {
    ShownPtr replaced = std::move(*oldest);
    shown_.erase(oldest);
    ClosedForThePage(*replaced);
    // The new entry goes to the end of shown_, which keeps it oldest first and back at kMostShown.
    return Send(std::move(shown), replaced->id);
  }
  waiting_.push_back(std::move(shown));
  if (waiting_.size() > kMostWaiting) {
    ClosedForThePage(*waiting_.front());
    waiting_.pop_front();
  }
}

void WebNotifications::Send(ShownPtr shown, std::uint32_t replaces) {
  // Moving the pointer leaves the entry where it is, so this reference holds for both callbacks
  // below.
  Shown& sent = *shown;
  // Listed before the server is asked, so that it already counts towards kMostShown.
  shown_.push_back(std::move(shown));
  server_.WhenCapabilitiesKnown([this, &sent, replaces](const NotificationServerCapabilities& capabilities) {
    NotificationRequest request;
    request.replaces = replaces;
    request.summary = PageText(webkit_notification_get_title(sent.page.get()), kNotificationTitleCharacters);
    request.body = NotificationBody(PageText(webkit_notification_get_body(sent.page.get()), kNotificationBodyCharacters),
                                    capabilities.readsMarkup);
    if (!iconFile_.empty() && g_file_test(iconFile_.c_str(), G_FILE_TEST_IS_REGULAR))
      request.iconFile = iconFile_;
    else
      request.image = WindowIconImage();
    // Desktops that keep their notifications by program find the program's entry by it.
    if (const char* desktopId = g_get_prgname()) request.desktopEntry = desktopId;
    request.defaultAction = capabilities.offersActions;
    request.defaultActionLabel = kShowAction;
    server_.Notify(request, [this, &sent](std::uint32_t id) { Answered(sent, id); });
  });
}

// Each answer may let a waiting notification take the place of the oldest shown.
void WebNotifications::Answered(Shown& shown, std::uint32_t id) {
  if (id == 0 || shown.withdrawn) {
    // An id of 0 means nothing was shown, so the page is told. A withdrawn entry can be closed on
    // the desktop only now that its id is known.
    const ShownPtr gone = TakeOut(shown);
    if (id == 0) {
      ClosedForThePage(*gone);
    } else {
      server_.Close(id);
    }
  } else {
    shown.id = id;
  }
  AdmitWaiting();
}

void WebNotifications::AdmitWaiting() {
  // Goes on only while Admit can send; otherwise Admit would put the entry back and the loop would
  // not end. With five on their way and two waiting, an answer of 7 lets the first replace 7; all
  // five then have id 0 again and the second waits. So while any wait, no entry in shown_ has an
  // id.
  while (!waiting_.empty() &&
         (shown_.size() < kMostShown || std::ranges::any_of(shown_, [](const ShownPtr& item) { return item->id != 0; }))) {
    ShownPtr next = std::move(waiting_.front());
    waiting_.pop_front();
    Admit(std::move(next));
  }
}

void WebNotifications::ClosedForThePage(const Shown& shown) {
  // Holds its own reference to the page's notification, as the entry may be gone when this runs.
  delivery_.Deliver([page = Share(shown.page.get())] { webkit_notification_close(page.get()); });
}

WebNotifications::Shown* WebNotifications::OnTheDesktop(std::uint32_t id) {
  // 0 would match an entry still on its way.
  if (id == 0) return nullptr;
  const auto found = std::ranges::find_if(shown_, [id](const ShownPtr& item) { return item->id == id; });
  return found != shown_.end() ? found->get() : nullptr;
}

WebNotifications::ShownPtr WebNotifications::TakeOut(const Shown& shown) {
  for (auto item = shown_.begin(); item != shown_.end(); ++item) {
    if (item->get() != &shown) continue;
    ShownPtr taken = std::move(*item);
    shown_.erase(item);
    return taken;
  }
  for (auto item = waiting_.begin(); item != waiting_.end(); ++item) {
    if (item->get() != &shown) continue;
    ShownPtr taken = std::move(*item);
    waiting_.erase(item);
    return taken;
  }
  return nullptr;
}

void WebNotifications::Clicked(Shown& shown) {
  // The token is copied, since the desktop may close the notification before this runs.
  delivery_.Deliver([this, page = Share(shown.page.get()), activationToken = shown.activationToken] {
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(webView_));
    if (GTK_IS_WINDOW(toplevel)) {
      // Set before presenting, so that the request to come forward carries the token.
      if (!activationToken.empty()) gtk_window_set_startup_id(GTK_WINDOW(toplevel), activationToken.c_str());
      gtk_window_present(GTK_WINDOW(toplevel));
    }
    webkit_notification_clicked(page.get());
  });
}

// Still on its way: closed on the desktop once the server has named it.
void WebNotifications::WithdrawnByThePage(Shown& shown) {
  // Waiting entries have id 0 too, but no answer is due for them, so they are taken out at once.
  if (shown.id == 0 && std::ranges::any_of(shown_, [&](const ShownPtr& item) { return item.get() == &shown; })) {
    shown.withdrawn = true;
    return;
  }
  const ShownPtr withdrawn = TakeOut(shown);
  if (withdrawn) server_.Close(withdrawn->id);
}

// After the click it may have had, in that order.
void WebNotifications::ClosedOnTheDesktop(std::uint32_t id) {
  Shown* closed = OnTheDesktop(id);
  // Already replaced or withdrawn here, so the page has nothing more to hear.
  if (closed == nullptr) return;
  ClosedForThePage(*TakeOut(*closed));
  AdmitWaiting();
}

}  // namespace platform::gtk
