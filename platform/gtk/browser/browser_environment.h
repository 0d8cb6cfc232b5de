#pragma once

#include "platform/browser_loader.h"
#include "platform/gtk/browser/desktop_media_player.h"
#include "platform/gtk/browser/downloads.h"
#include "platform/gtk/browser/page_media_bus.h"
#include "platform/gtk/browser/permission_answers.h"
#include "platform/gtk/glib_handles.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace platform {

// The shared environment that every browser of the program is created on.
struct BrowserLoader::Environment {
  // Made first and gone last: the engine's processes end when their bus does.
  std::unique_ptr<gtk::PageMediaBus> pageMediaBus;
  std::unique_ptr<gtk::DesktopMediaPlayer> desktopMediaPlayer;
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
