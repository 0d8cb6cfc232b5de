#pragma once

#include "platform/browser_loader.h"
#include "platform/gtk/browser/downloads.h"
#include "platform/gtk/browser/permission_answers.h"
#include "platform/gtk/glib_handles.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace platform {

// The shared environment that every browser of the program is created on.
struct BrowserLoader::Environment {
  gtk::GObjectPtr<WebKitWebsiteDataManager> dataManager;
  gtk::GObjectPtr<WebKitWebContext> context;
  std::unique_ptr<gtk::Downloads> downloads;
  // A page that is never shown, made only to start the engine's processes before the first
  // browser: the first browser is made related to it, and so takes over its web process.
  gtk::GObjectPtr<WebKitWebView> startingPage;
  // The user's answers to the pages' permission questions, for the run.
  std::unique_ptr<gtk::PermissionAnswers> permissionAnswers;
};

}  // namespace platform
