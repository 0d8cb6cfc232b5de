#include "platform/event_loop.h"

#include "platform/gtk/glib_handles.h"

#include <glib.h>

namespace platform {

void ProcessPendingEvents() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

bool ProcessEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Wakes the blocking iteration now and then, so that `done` is looked at again.
  gtk::SourceId wakeUp(g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr));
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    g_main_context_iteration(nullptr, TRUE);
  }
  return true;
}

}  // namespace platform
