#pragma once

#include "platform/form.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class BrowserLoader;

// The title of the page shown when a page cannot be loaded.
inline constexpr char kErrorPageTitle[] = "No se puede acceder a esta página";

// An embedded web browser living in a host control of a form, created on the loader's shared
// environment. Until it has been created every operation on it does nothing.
class Browser {
 public:
  explicit Browser(BrowserLoader& loader);
  ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  // Loaded as soon as the browser has been created, right after OnAfterCreated.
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

  std::function<void()> OnAfterCreated;
  std::function<void(std::int32_t errorCode, const std::string& errorMessage)> OnInitializationError;
  std::function<void()> OnDocumentTitleChanged;

 private:
  struct Creation;
  struct View;
  void FinishCreation();

  BrowserLoader& loader_;
  const Browser* processSibling_ = nullptr;
  std::unique_ptr<Creation> creation_;
  std::unique_ptr<View> view_;
};

}  // namespace platform
