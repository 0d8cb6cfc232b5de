// Starting the browser engine's processes while the window pauses before it shows.

#include "platform/browser_loader.h"

#include "platform/event_loop.h"
#include "platform/gtk/browser/browser_environment.h"
#include "platform/gtk/browser/browser_rendering.h"
#include "platform/gtk/loop/program_handler_hold.h"

#include <gtk/gtk.h>

namespace platform {

// The engine launches its web process (and with it the network process) only for a page: an
// empty page that is never shown and asks no server for anything starts them. Its settings are
// those the browsers take for the display, since the first browser, made related to it, shares them.
void BrowserLoader::StartEngineProcesses() {
  if (!environment_ || environment_->startingPage) return;
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return;
  environment_->startingPage = gtk::AdoptObject(WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", environment_->context.get(), "settings",
      gtk::SettingsForDisplay(display).get(), nullptr)));
  webkit_web_view_load_html(environment_->startingPage.get(), "", nullptr);
}

void SleepWhileTheEngineStarts(BrowserLoader& loader, unsigned milliseconds) {
  gtk::ProgramHandlerHold hold;
  loader.StartEngineProcesses();
  ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
