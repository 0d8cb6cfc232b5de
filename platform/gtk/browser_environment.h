#pragma once

#include "platform/browser_loader.h"
#include "platform/gtk/downloads.h"
#include "platform/gtk/glib_handles.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace platform {

// The shared environment that every browser of the program is created on.
struct BrowserLoader::Environment {
  gtk::GObjectPtr<WebKitWebsiteDataManager> dataManager;
  gtk::GObjectPtr<WebKitWebContext> context;
  std::unique_ptr<gtk::Downloads> downloads;
};

}  // namespace platform
