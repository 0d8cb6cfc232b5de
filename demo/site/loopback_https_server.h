#pragma once

#include <libsoup/soup.h>

#include <cstdint>
#include <functional>

#include "glib_holders.h"

namespace demo_site {

// An HTTPS server on 127.0.0.1 and ::1 only, running on the thread's default
// main context. Every request goes to one handler, which must answer it before
// returning. Stops listening and drops its clients when destroyed.
class LoopbackHttpsServer {
 public:
  using Handler = std::function<void(SoupServerMessage*)>;

  // Port 0 picks a free port. Throws DemoSiteError if the port cannot be bound.
  LoopbackHttpsServer(GTlsCertificate* certificate, std::uint16_t port, Handler handler);
  ~LoopbackHttpsServer();
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  std::uint16_t Port() const { return port_; }

 private:
  static void OnRequest(SoupServer* server, SoupServerMessage* message, const char* path, GHashTable* query,
                        gpointer self);

  Handler handler_;
  GObjectHolder<SoupServer> server_;
  std::uint16_t port_ = 0;
};

}  // namespace demo_site
