/*
 * Puts a web view into a host widget in two steps and gives access to its navigation and title.
 * CreateBrowser only checks and queues the work; FinishCreation does it from the event loop: it
 * chooses the web process, packs the view, connects the signals, and then runs OnAfterCreated and
 * loads the default page. Until that has happened view_ is null, which is what Navigate,
 * DocumentTitle and ViewWidget test for.
 */
#include "platform/browser.h"

#include "platform/gtk/browser/browser_environment.h"
#include "platform/gtk/browser/browser_rendering.h"
#include "platform/gtk/browser/browser_view.h"
#include "platform/gtk/loop/handler_hold.h"

#include <gtk/gtk.h>

#include <string>

namespace platform {
namespace {

constexpr std::int32_t kCreationFailed = static_cast<std::int32_t>(0x80004005);  // E_FAIL

// A view in the web process of `sibling`, with its settings, but with scripts and script messages
// of its own: what the program learns from a page comes from that page's view alone.
WebKitWebView* NewRelatedView(WebKitWebView* sibling) {
  gtk::GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", sibling, "settings",
                                      webkit_web_view_get_settings(sibling), "website-policies",
                                      webkit_web_view_get_website_policies(sibling), "user-content-manager",
                                      content.get(), nullptr));
}

}  // namespace

// A requested creation that has not run yet: the host is held weakly, the form owns it.
struct Browser::Creation {
  // GLib tracks a weak reference by its address, so this struct can be neither copied nor moved,
  // and the destructor has to clear it.
  GWeakRef host;
  gtk::OneShotSource idle;

  explicit Creation(GtkWidget* widget) { g_weak_ref_init(&host, widget); }
  ~Creation() { g_weak_ref_clear(&host); }
  Creation(const Creation&) = delete;
  Creation& operator=(const Creation&) = delete;
};

// The loader is kept by reference and has to outlive the browser.
Browser::Browser(BrowserLoader& loader) : loader_(loader), delivery_(std::make_unique<gtk::HandlerDelivery>()) {}

Browser::~Browser() = default;

// Only the pointer is stored, and FinishCreation reads it: the sibling must still exist by then,
// and a call after that no longer changes the process.
void Browser::ShareProcessWith(const Browser& browser) { processSibling_ = &browser; }

bool Browser::CreateBrowser(const Control& host) {
  // One browser makes one view: a call while a creation is pending, or after it succeeded, is
  // refused.
  if (host.Widget() == nullptr || !loader_.Initialized() || view_ || creation_) return false;
  creation_ = std::make_unique<Creation>(host.Widget());
  // Because the view is made later, the caller can still set handlers, DefaultURL or the sibling
  // after this returns.
  creation_->idle.StartWhenIdle([this] { delivery_->Deliver([this] { FinishCreation(); }); });
  return true;
}

void Browser::FinishCreation() {
  // g_weak_ref_get gives a strong reference, or null if the host has been destroyed. It is taken
  // before the reset clears the weak one, and hostReference releases it at the end. With creation_
  // empty, CreateBrowser can be tried again after a failure.
  auto* host = static_cast<GtkWidget*>(g_weak_ref_get(&creation_->host));
  creation_.reset();
  gtk::GObjectPtr<GtkWidget> hostReference(host);
  BrowserLoader::Environment* environment = loader_.SharedEnvironment();
  if (host == nullptr || environment == nullptr) {
    if (OnInitializationError)
      OnInitializationError(kCreationFailed, "No se pudo crear el navegador: su ventana o su entorno ya no existen.");
    return;
  }

  // A related view shares its sibling's settings, and with them the rendering chosen for the display.
  WebKitWebView* webView = nullptr;
  // A sibling that has no view yet is passed over, so its creation has to finish first for the
  // process to be shared.
  if (processSibling_ != nullptr && processSibling_->view_) {
    webView = NewRelatedView(processSibling_->view_->webView.get());
  } else if (environment->startingPage) {
    // The engine's processes were started for the browsers to come: the first one takes them over.
    webView = NewRelatedView(environment->startingPage.get());
    // Emptied so that just one browser takes the page over; a later one without a sibling is made
    // from the context.
    environment->startingPage.reset();
  } else {
    gtk::GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    webView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", environment->context.get(), "settings",
                                           gtk::SettingsForDisplay(gtk_widget_get_display(host)).get(),
                                           "user-content-manager", content.get(), nullptr));
  }
  // Set before the Connect calls, which find the web view through it.
  view_ = std::make_unique<View>(webView);
  view_->owner = this;
  gtk_widget_show(GTK_WIDGET(webView));
  view_->linkAddress = std::make_unique<gtk::LinkAddressLabel>(webView);
  // The host receives the label's widget rather than the web view itself.
  GtkWidget* page = view_->linkAddress->Widget();

  if (GTK_IS_BOX(host))
    gtk_box_pack_start(GTK_BOX(host), page, TRUE, TRUE, 0);
  else
    gtk_container_add(GTK_CONTAINER(host), page);

  g_signal_connect(webView, "notify::title", G_CALLBACK(+[](WebKitWebView*, GParamSpec*, gpointer data) {
                     auto* self = static_cast<Browser*>(data);
                     // Whether a handler is set is tested on delivery, not when the title changes.
                     self->delivery_->Deliver([self] {
                       if (self->OnDocumentTitleChanged) self->OnDocumentTitleChanged();
                     });
                   }),
                   this);

  ConnectNavigation();
  ConnectPageGuards();
  ConnectResponsePolicy();
  ConnectAcceleratorKeys();
  ConnectPageFullScreen();
  ConnectPagePermissions();
  ConnectPageDialogs();
  view_->videoKeepsScreenAwake = std::make_unique<gtk::VideoKeepsScreenAwake>(webView);

  // Runs with the view complete, so the handler may already call Navigate; a DefaultURL is loaded
  // after it.
  if (OnAfterCreated) OnAfterCreated();
  if (!DefaultURL.empty()) LoadDefaultPage();
}

// True means that the load was asked for, not that the page arrived: loading goes on in the event
// loop.
bool Browser::Navigate(std::string_view url) {
  if (!view_) return false;
  EndWaitForSibling(false);
  view_->pageDialogs->PageGoes();
  webkit_web_view_load_uri(view_->webView.get(), std::string(url).c_str());
  return true;
}

bool Browser::Initialized() const { return view_ != nullptr; }

std::string Browser::DocumentTitle() const {
  if (!view_) return "";
  // The engine has no title to give before a page has set one, hence the null test.
  const char* title = webkit_web_view_get_title(view_->webView.get());
  return title != nullptr ? title : "";
}

NativeWidget* Browser::ViewWidget() const { return view_ ? GTK_WIDGET(view_->webView.get()) : nullptr; }

}  // namespace platform
