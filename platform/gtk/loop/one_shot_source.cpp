/*
 * Both start methods arm a single GLib source with this object's address as its data, and Fire
 * later runs the stored call.
 */
#include "platform/gtk/loop/one_shot_source.h"

#include <utility>

namespace platform::gtk {

void OneShotSource::StartAfter(unsigned milliseconds, std::function<void()> call) {
  Cancel();
  call_ = std::move(call);
  source_ = SourceId(g_timeout_add(milliseconds, Fire, this));
}

void OneShotSource::StartWhenIdle(std::function<void()> call) {
  Cancel();
  call_ = std::move(call);
  source_ = SourceId(g_idle_add(Fire, this));
}

void OneShotSource::Cancel() {
  source_.Remove();
  call_ = nullptr;
}

gboolean OneShotSource::Fire(gpointer self) {
  auto& source = *static_cast<OneShotSource*>(self);
  source.source_.Release();
  // Held in a local, so that the running call's captures survive a restart or the owner's
  // destruction.
  const std::function<void()> call = std::exchange(source.call_, nullptr);
  call();
  return G_SOURCE_REMOVE;
}

}  // namespace platform::gtk
