#pragma once

#include "platform/browser.h"
#include "platform/gtk/glib_handles.h"
#include "platform/gtk/loop/one_shot_source.h"
#include "platform/gtk/browser/link_address_label.h"
#include "platform/gtk/browser/page_dialogs.h"
#include "platform/gtk/browser/page_download.h"
#include "platform/gtk/browser/permission_questions.h"
#include "platform/gtk/browser/video_keeps_screen_awake.h"
#include "platform/gtk/browser/web_notifications.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace platform {

// The live browser: its web view and what the program keeps beside it. The web view's signals
// are connected with the owning Browser as their data and disconnected here.
struct Browser::View {
  gtk::GObjectPtr<WebKitWebView> webView;
  Browser* owner = nullptr;

  bool zoomControlEnabled = true;
  bool contextMenusEnabled = true;
  bool acceleratorKeysEnabled = true;

  // The keys down in the page, by hardware key code, and the last key events reported.
  struct KeyEvent {
    GdkEventType type = GDK_NOTHING;
    guint16 keycode = 0;
    guint32 time = 0;
    bool operator==(const KeyEvent&) const = default;
  };
  std::set<guint16> keysDown;
  std::array<KeyEvent, 16> recentKeys{};
  std::size_t nextRecentKey = 0;
  // The page shows an element of its own in full screen.
  bool pageInFullScreen = false;

  // Monotonic time (µs) of the last reload after the web process ended; 0 before the first.
  gint64 lastReloadAfterProcessEnd = 0;
  gtk::OneShotSource pendingReload;
  // Why the last answer was refused (Spanish), until its failed load shows it.
  std::string refusal;
  // A page answer without a length, turned into a download to be read within the page limit: the
  // answer while the download is coming, then the read itself.
  gtk::GObjectPtr<WebKitURIResponse> pageResponse;
  std::unique_ptr<gtk::PageDownload> pageDownload;
  // The load that became that download ends as a failed load of its own: no end to report.
  bool loadBecomingPageDownload = false;
  // The next load end is not a navigation's: the download's load above, or a failed load whose
  // error page follows.
  bool skipLoadEnd = false;
  // How the navigation under way failed, reported when it ends; and its error page is loading,
  // which is no navigation of its own.
  std::optional<NavigationCompletedEventArgs> failure;
  bool errorPageLoading = false;
  // The web context's "download-started", connected while the browser reads pages through downloads.
  gtk::GObjectPtr<WebKitWebContext> context;
  gulong downloadStarted = 0;
  // A load of this view has begun (or failed before it could).
  bool firstLoadBegun = false;
  // The sibling whose first load this browser's first page waits for, and the end of that wait.
  gtk::GObjectPtr<WebKitWebView> firstPageAfter;
  gtk::OneShotSource firstPageFallback;
  // Cancelled when the view goes, so that no script's completion reaches its owner afterwards.
  gtk::GObjectPtr<GCancellable> scripts{g_cancellable_new()};
  // The hovered link's address over the page; its overlay holds the web view in the host.
  std::unique_ptr<gtk::LinkAddressLabel> linkAddress;
  // What the page asks of the user, and the notifications it shows.
  std::unique_ptr<gtk::PermissionQuestions> permissionQuestions;
  std::unique_ptr<gtk::WebNotifications> webNotifications;
  // The page's own dialogs.
  std::unique_ptr<gtk::PageDialogs> pageDialogs;
  // The screen kept awake while the page plays a video.
  std::unique_ptr<gtk::VideoKeepsScreenAwake> videoKeepsScreenAwake;

  explicit View(WebKitWebView* view) : webView(gtk::AdoptObject(view)) {}
  ~View() {
    pendingReload.Cancel();
    firstPageFallback.Cancel();
    if (firstPageAfter)
      g_signal_handlers_disconnect_matched(firstPageAfter.get(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, owner);
    pageDownload.reset();
    videoKeepsScreenAwake.reset();
    if (downloadStarted != 0) g_signal_handler_disconnect(context.get(), downloadStarted);
    g_cancellable_cancel(scripts.get());
    g_signal_handlers_disconnect_matched(webView.get(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, owner);
    if (linkAddress)
      linkAddress.reset();  // the web view goes with the overlay around it
    else
      gtk_widget_destroy(GTK_WIDGET(webView.get()));
  }
  View(const View&) = delete;
  View& operator=(const View&) = delete;
};

}  // namespace platform
