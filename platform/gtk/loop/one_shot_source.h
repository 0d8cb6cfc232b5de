#pragma once

#include "platform/gtk/glib_handles.h"

#include <functional>

namespace platform::gtk {

// A call made once from the main loop, after a pause or when the loop is next idle, unless it is
// cancelled or its owner goes away first. The source is forgotten before the call runs, so that
// the call may start it again or do away with its owner. It stays where it was made: the main
// loop holds its address.
class OneShotSource {
 public:
  OneShotSource() = default;
  OneShotSource(const OneShotSource&) = delete;
  OneShotSource& operator=(const OneShotSource&) = delete;

  // Each replaces a call still waiting.
  void StartAfter(unsigned milliseconds, std::function<void()> call);
  void StartWhenIdle(std::function<void()> call);
  void Cancel();
  // A call is waiting.
  explicit operator bool() const { return static_cast<bool>(source_); }

 private:
  static gboolean Fire(gpointer self);

  std::function<void()> call_;
  SourceId source_;
};

}  // namespace platform::gtk
