#pragma once

#include "platform/download_list_row.h"
#include "platform/form.h"
#include "platform/keyboard.h"
#include "platform/page_rendering.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class BrowserLoader;
namespace gtk {
class HandlerDelivery;
}

// The title of the page shown when a page cannot be loaded.
inline constexpr char kErrorPageTitle[] = "No se puede acceder a esta página";

// A key going down or up while the page has the keyboard, reported before the page handles it.
struct AcceleratorKeyPressedEventArgs {
  // The key; empty for a key that has no virtual-key number.
  std::optional<platform::VirtualKey> VirtualKey;
  bool KeyDown = true;  // false: the key going up
};

// How a navigation ended. A failed one shows the error page afterwards, which is part of that
// navigation: its end is the navigation's end.
struct NavigationCompletedEventArgs {
  bool IsSuccess = true;
  // Why it failed, as the engine or the browser says it (Spanish where the browser refused the
  // answer itself); empty on success.
  std::string ErrorText;
};

// An embedded web browser living in a host control of a form, created on the loader's shared
// environment. Until it has been created every operation on it does nothing.
// A page's request for a new window opens an http(s) address in the user's default browser and
// is refused for any other address; the browser itself never opens a window.
// A page that asks to show notifications, to know the location, to use the camera or the
// microphone, or to read the clipboard, has the program ask the user first: a dialog captioned
// with the application title names the page's site and what it asks for, with "Permitir" and
// "Bloquear" ("Bloquear" by default, and on Escape or the close box). It opens from the event loop
// in its turn among the program's handlers (no dimming), one question at a time, and closes
// unanswered when the page goes. The answer holds for that site for the rest of the run, for
// every browser of the loader, and is never stored. Other requests keep the engine's answer.
// The location comes from the desktop's location service; without one, an allowed page learns
// that its position is unavailable. A page's notifications, once allowed, are notifications of
// the desktop from the program, with its icon; a click on one brings the browser's window to
// the front and reaches the page.
class Browser {
 public:
  explicit Browser(BrowserLoader& loader);
  ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  // Loaded as soon as the browser has been created, right after OnAfterCreated; in a browser
  // that shares its sibling's web process, once the sibling's first load has begun.
  std::string DefaultURL;

  // Created as a related view of `browser` when that one exists by then: both share one web
  // process. Call before CreateBrowser.
  void ShareProcessWith(const Browser& browser);

  // Starts the creation in `host` and answers true; answers false and does nothing when the
  // loader is not ready or this browser exists or is being created already. The outcome comes
  // later through the event loop: OnAfterCreated, or OnInitializationError.
  bool CreateBrowser(const Control& host);

  // The browser exists.
  bool Initialized() const;

  // The page's current title; empty while the browser does not exist.
  std::string DocumentTitle() const;

  // Settings of the live browser, as the user meets them; each does nothing while the browser
  // does not exist. Until set: user zoom on, zoom 1.0, the engine's context menu on,
  // developer tools off, browser shortcut keys on (the engine binds none of its own: reload,
  // zoom, find and print keys belong to the application, which binds none).
  void SetZoomControlEnabled(bool enabled);  // keyboard, wheel and pinch zoom
  void SetZoomFactor(double factor);
  void SetDefaultContextMenusEnabled(bool enabled);
  void SetDevToolsEnabled(bool enabled);
  void SetBrowserAcceleratorKeysEnabled(bool enabled);
  // The live values; the defaults above while the browser does not exist.
  double ZoomFactor() const;
  bool DevToolsEnabled() const;

  // How the browser draws its pages: chosen for the display when the browser is created, before
  // its first page; Accelerated while the browser does not exist.
  PageRendering Rendering() const;

  // Starts loading `url` and returns at once; false, doing nothing, while the browser does not
  // exist. The load ends with OnNavigationCompleted.
  bool Navigate(std::string_view url);

  // Runs `script` in the current page; nothing while the browser does not exist or when the
  // script is empty. Its outcome comes later through OnExecuteScriptCompleted.
  void ExecuteScript(std::string_view script);

  // When the web process ends unexpectedly (a crash, or the system ending it for want of
  // memory) the browser loads its page again, at most once per this interval: a later end
  // within it reloads once the interval has passed, so the page never stays blank.
  // Zero leaves the page as it is.
  std::chrono::milliseconds ReloadAfterProcessEndInterval{0};

  // Answers the browser takes as its page. A page larger than MaximumPageBytes by its announced
  // length (0: any size), one the browser would save as a download while SavesDownloads is
  // false, or one answered with an HTTP error status (400 and above) while ShowsErrorAnswers is
  // false, is refused before its body is read: the load fails, the error page shows why, and
  // nothing is saved. With a limit, a page that announces no length (or only that of compressed
  // bytes) is first read into a private file in the user data folder, never held whole in
  // memory: one that passes the limit is refused as it does, the moment it does; one within it is
  // shown from what was read, without asking the site again, and its load ends once, then. The
  // file goes in either case, and the download list never sees it. Set before the loads they
  // are to judge.
  std::uint64_t MaximumPageBytes = 0;
  bool SavesDownloads = true;
  bool ShowsErrorAnswers = true;

  // The program's icon as a picture file, shown by the page's desktop notifications; while
  // empty, or when the file is missing, they show the picture of the windows' icon. Set before
  // CreateBrowser.
  std::string NotificationIconFile;

  // The page's own dialogs (alert, confirm, prompt, leaving the page) show as the program's
  // dialogs over the window; while false each is answered at once as cancelled, unseen.
  bool ShowsPageDialogs = true;

  // Show or hide the list of the downloads of every browser of the program, above this
  // browser's window. Both do nothing while the browser does not exist.
  void OpenDefaultDownloadDialog();
  void CloseDefaultDownloadDialog();
  // The download list is on the screen; false while the browser does not exist.
  bool DefaultDownloadDialogOpen() const;

  std::function<void()> OnAfterCreated;
  std::function<void(std::int32_t errorCode, const std::string& errorMessage)> OnInitializationError;
  std::function<void()> OnDocumentTitleChanged;
  // Every key press and release that reaches the page. The page still gets the key: the event
  // cannot take it away.
  std::function<void(const AcceleratorKeyPressedEventArgs* aArgs)> OnAcceleratorKeyPressed;
  // The end of every navigation, once, successful or failed. A failed one ends once its error
  // page has loaded, so that a script then runs in that page (whose title may change a moment
  // later); a navigation replaced by another one, or turned into a download, ends failed without
  // an error page.
  std::function<void(const NavigationCompletedEventArgs* aArgs)> OnNavigationCompleted;
  // A script run by ExecuteScript has ended: errorCode 0 and its result as JSON text ("null" for
  // undefined), or a non-zero error code when the script failed.
  std::function<void(std::int32_t errorCode, const std::string& resultJson)> OnExecuteScriptCompleted;

 private:
  friend struct TestObservers;
  struct Creation;
  struct View;
  void FinishCreation();
  void LoadDefaultPage();
  void EndWaitForSibling(bool loadDefaultPage);
  void ConnectNavigation();
  void ShowErrorPage(const char* failingUri, std::string reason);
  void ConnectPageGuards();
  void ConnectResponsePolicy();
  void ConnectPageDownloads();
  void ConnectAcceleratorKeys();
  void ConnectPageFullScreen();
  void ConnectPagePermissions();
  void ConnectPageDialogs();
  void WebProcessEnded();
  void ReloadPage();
  NativeWidget* ViewWidget() const;

  BrowserLoader& loader_;
  const Browser* processSibling_ = nullptr;
  // The browser's events reach the program through it (their turn may come after a hold).
  std::unique_ptr<gtk::HandlerDelivery> delivery_;
  std::unique_ptr<Creation> creation_;
  std::unique_ptr<View> view_;
};

}  // namespace platform
