/*
 * Opens loopback TCP sockets for tests: one kind listens and later drains what its peers sent, the
 * other is bound but never listens. Both build their address with the same helper and read the
 * port back after binding, since port 0 leaves the choice to the system.
 */
#include "loopback_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

std::uint16_t BoundPort(int fd) {
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  return ntohs(bound.sin_port);
}

}  // namespace

LoopbackListener::LoopbackListener(std::uint16_t port) {
  // Non-blocking, so that accept() in AcceptWaiting fails at once when the backlog is empty, which
  // ends its loop.
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  const int yes = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  const sockaddr_in address = Loopback(port);
  if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 16) != 0) {
    // A constructor that throws gets no destructor call, so the socket is closed here.
    if (fd_ >= 0) close(fd_);
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
  }
  port_ = BoundPort(fd_);
}

LoopbackListener::~LoopbackListener() { close(fd_); }

LoopbackListener::Accepted LoopbackListener::AcceptWaiting(std::chrono::milliseconds closeLimit) {
  Accepted accepted;
  for (;;) {
    const int connection = accept(fd_, nullptr, nullptr);
    if (connection < 0) return accepted;
    ++accepted.connections;
    char buffer[256];
    for (;;) {
      pollfd ready{connection, POLLIN, 0};
      // The limit starts anew with each wait: a peer that keeps sending can hold the loop longer
      // than `closeLimit`.
      if (poll(&ready, 1, static_cast<int>(closeLimit.count())) <= 0) break;
      const ssize_t received = read(connection, buffer, sizeof buffer);
      // Zero is the peer's orderly close; a read error ends the loop uncounted.
      if (received == 0) ++accepted.closedByPeer;
      if (received <= 0) break;
      accepted.bytes.append(buffer, static_cast<std::size_t>(received));
    }
    close(connection);
  }
}

RefusingLoopbackPort::RefusingLoopbackPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
  const sockaddr_in address = Loopback(0);
  if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("cannot bind a loopback port");
  port_ = BoundPort(fd_);  // bound, never listening
}

RefusingLoopbackPort::~RefusingLoopbackPort() { Release(); }

void RefusingLoopbackPort::Release() {
  if (fd_ >= 0) close(fd_);
  // Makes a second call, such as the destructor's, do nothing.
  fd_ = -1;
}
