#include "platform/gtk/posted_calls.h"

#include <glib.h>

namespace platform::gtk {

void PostedCalls::Post(std::function<void()> call) {
  struct Link {
    PostedCalls* owner;
    std::list<Pending>::iterator at;
  };
  pending_.push_back(Pending{std::move(call), SourceId()});
  auto* link = new Link{this, std::prev(pending_.end())};
  // Idle priority: the window system's events already queued, and the redrawing they cause (the
  // menu going away), come first.
  link->at->source = SourceId(g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      +[](gpointer data) -> gboolean {
        auto* link = static_cast<Link*>(data);
        // Taken out first: the call may do away with the owner.
        std::function<void()> call = std::move(link->at->call);
        link->at->source.Release();
        link->owner->pending_.erase(link->at);
        if (call) link->owner->delivery_.Deliver(std::move(call));
        return G_SOURCE_REMOVE;
      },
      link, +[](gpointer data) { delete static_cast<Link*>(data); }));
}

}  // namespace platform::gtk
