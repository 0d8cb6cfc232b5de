// Starting the browser engine's processes while the program builds its window.

#include "platform/browser_loader.h"

#include "platform/gtk/browser_environment.h"

#include <gtk/gtk.h>

namespace platform {
namespace {

// Enough for the engine's launches of its processes; bounded, so that a source that is always
// ready cannot hold the start.
constexpr int kMostEventsDispatchedAtStart = 64;

}  // namespace

// The engine launches a web process only for a page to show, and hands its processes their
// start-up messages only through the event loop. So: an empty page that is never shown and
// asks no server for anything launches the web process now, and the events already due are
// dispatched (readiness is not among them yet), so that the processes set themselves up while
// the program builds its window and pauses. The network process resolves the expected host.
void BrowserLoader::WarmUpEngine() {
  WebKitWebContext* context = environment_->context.get();
  if (!expectedHost_.empty()) webkit_web_context_prefetch_dns(context, expectedHost_.c_str());
  // A page is a widget: the toolkit must be up, which it is not when there is no display.
  if (gtk_init_check(nullptr, nullptr)) {
    environment_->warmPage = gtk::AdoptObject(WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context)));
    webkit_web_view_load_html(environment_->warmPage.get(), "", nullptr);
  }
  for (int i = 0; i < kMostEventsDispatchedAtStart && g_main_context_pending(nullptr); ++i)
    g_main_context_iteration(nullptr, FALSE);
}

}  // namespace platform
