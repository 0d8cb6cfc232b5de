#include "platform/gtk/loop/posted_calls.h"

#include <iterator>
#include <utility>

namespace platform::gtk {

void PostedCalls::Post(std::function<void()> call) {
  OneShotSource& source = pending_.emplace_back();
  // When idle: the window system's events already queued, and the redrawing they cause (the menu
  // going away), come first.
  source.StartWhenIdle([this, at = std::prev(pending_.end()), call = std::move(call)]() mutable {
    // Taken out first: the call may do away with the owner.
    std::function<void()> posted = std::move(call);
    pending_.erase(at);
    if (posted) delivery_.Deliver(std::move(posted));
  });
}

}  // namespace platform::gtk
