#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>

#include "glib_holders.h"

namespace demo_site {

// A TCP listener on 127.0.0.1 that accepts each connection and closes it at once:
// the player only needs its connectivity probe to succeed. Runs on the thread's
// default main context; stops listening when destroyed.
class ProbeListener {
 public:
  // Port 0 picks a free port. Throws DemoSiteError if the port cannot be bound.
  ProbeListener(std::uint16_t port, std::function<void()> on_accepted);
  ~ProbeListener();
  ProbeListener(const ProbeListener&) = delete;
  ProbeListener& operator=(const ProbeListener&) = delete;

  std::uint16_t Port() const { return port_; }

  // Accepts every connection already waiting, at once: a caller that counts right after
  // its own connect() sees it counted.
  void AcceptWaiting();

 private:
  struct SourceDestroy {
    void operator()(GSource* source) const {
      g_source_destroy(source);
      g_source_unref(source);
    }
  };

  std::function<void()> on_accepted_;
  GObjectHolder<GSocket> socket_;
  std::unique_ptr<GSource, SourceDestroy> watch_;
  std::uint16_t port_ = 0;
};

}  // namespace demo_site
