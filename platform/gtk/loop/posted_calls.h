#pragma once

#include "platform/gtk/loop/handler_hold.h"
#include "platform/gtk/loop/one_shot_source.h"

#include <functional>
#include <list>

namespace platform::gtk {

// Calls posted to the window's own loop, as the desktop posts a command: each runs once, from the
// loop, after the dispatch that posted it has returned, in the order posted, and in its turn among
// the program's handlers while they are held. A call still waiting when its owner goes away never runs.
class PostedCalls {
 public:
  PostedCalls() = default;
  PostedCalls(const PostedCalls&) = delete;
  PostedCalls& operator=(const PostedCalls&) = delete;

  void Post(std::function<void()> call);
  // Drops the calls still waiting.
  void Clear() {
    pending_.clear();
    delivery_.DropWaiting();
  }

 private:
  std::list<OneShotSource> pending_;  // a list: each source keeps its place
  HandlerDelivery delivery_;
};

}  // namespace platform::gtk
