/*
 * Accepts TCP connections on the loopback address, closes each one and reports it through a
 * callback. The constructor binds, listens and attaches a watch to the default main context, which
 * calls AcceptWaiting when connections are pending; callers may also call it directly.
 */
#include "probe_listener.h"

#include <string>
#include <utility>

#include "demo_site_error.h"

namespace demo_site {

ProbeListener::ProbeListener(std::uint16_t port, std::function<void()> on_accepted)
    : on_accepted_(std::move(on_accepted)) {
  GError* raw_error = nullptr;
  socket_.reset(g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &raw_error));
  GObjectHolder<GInetAddress> loopback(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
  GObjectHolder<GSocketAddress> address(g_inet_socket_address_new(loopback.get(), port));
  if (socket_) {
    // AcceptWaiting loops until accept fails, so a blocking socket would hang it once the queue is
    // empty.
    g_socket_set_blocking(socket_.get(), FALSE);
    // A long backlog: connections complete in the kernel and wait there until counted.
    g_socket_set_listen_backlog(socket_.get(), 4096);
  }
  // Evaluation stops at the first failure, so raw_error is set at most once.
  if (!socket_ || !g_socket_bind(socket_.get(), address.get(), TRUE, &raw_error) ||
      !g_socket_listen(socket_.get(), &raw_error)) {
    GErrorHolder error(raw_error);
    throw DemoSiteError("cannot listen for probes on 127.0.0.1:" + std::to_string(port) + ": " +
                        (error ? error->message : "unknown error"));
  }
  // Reads the port back from the socket, since a requested port 0 is replaced by the one the
  // system picked.
  GObjectHolder<GSocketAddress> effective(g_socket_get_local_address(socket_.get(), nullptr));
  port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(effective.get()));

  watch_.reset(g_socket_create_source(socket_.get(), G_IO_IN, nullptr));
  g_source_set_callback(
      watch_.get(),
      G_SOURCE_FUNC(+[](GSocket*, GIOCondition, gpointer self) -> gboolean {
        static_cast<ProbeListener*>(self)->AcceptWaiting();
        return G_SOURCE_CONTINUE;
      }),
      this, nullptr);
  g_source_attach(watch_.get(), nullptr);
}

ProbeListener::~ProbeListener() {
  // The watch goes first, so its callback cannot run on a closed socket or a destroyed object.
  watch_.reset();
  g_socket_close(socket_.get(), nullptr);
}

void ProbeListener::AcceptWaiting() {
  for (;;) {
    GObjectHolder<GSocket> connection(g_socket_accept(socket_.get(), nullptr, nullptr));
    if (!connection) return;
    g_socket_close(connection.get(), nullptr);
    on_accepted_();
  }
}

}  // namespace demo_site
