/*
 * Owns an IPv4 TCP socket and connects it within a time limit. Addresses travel as plain bytes,
 * copied into and out of sockaddr_in with memcpy. Moving a socket leaves -1 behind, so each
 * descriptor is closed by one owner only.
 */
#include "platform/socket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

static_assert(sizeof(sockaddr_in) == std::tuple_size_v<SocketAddressIPv4>);

SocketAddressIPv4 MakeSocketAddressIPv4(const IPv4Address& address, std::uint16_t port) {
  sockaddr_in native{};
  native.sin_family = AF_INET;
  native.sin_port = htons(port);
  static_assert(sizeof native.sin_addr == std::tuple_size_v<IPv4Address>);
  std::memcpy(&native.sin_addr, address.data(), address.size());
  SocketAddressIPv4 bytes{};
  std::memcpy(bytes.data(), &native, sizeof native);
  return bytes;
}

StreamSocket StreamSocket::Create() {
  return StreamSocket(::socket(AF_INET, SOCK_STREAM, 0));
}

StreamSocket::StreamSocket(StreamSocket&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)) {}

StreamSocket& StreamSocket::operator=(StreamSocket&& other) noexcept {
  // Without this check, moving a socket onto itself would close the descriptor it is meant to
  // keep.
  if (this != &other) {
    if (IsValid()) ::close(handle_);
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

StreamSocket::~StreamSocket() {
  if (IsValid()) ::close(handle_);
}

// The system's own connect waits for an answer through all its retries (about two minutes when
// the packets are dropped unanswered); the socket is made non-blocking so that the wait is ours.
int StreamSocket::Connect(const SocketAddressIPv4& address, std::chrono::milliseconds limit) const {
  sockaddr_in native{};
  std::memcpy(&native, address.data(), address.size());
  // The other status flags are kept. O_NONBLOCK stays set after Connect returns.
  const int flags = ::fcntl(handle_, F_GETFL);
  if (flags == -1 || ::fcntl(handle_, F_SETFL, flags | O_NONBLOCK) == -1) return -1;
  if (::connect(handle_, reinterpret_cast<const sockaddr*>(&native), sizeof native) == 0) return 0;
  if (errno != EINPROGRESS) return -1;

  using Clock = std::chrono::steady_clock;
  // Fixed once, so that waits interrupted by signals do not add up to more than `limit`.
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    // Rounded up, so 0.4 ms left waits 1 ms instead of spinning on polls of 0. Past the deadline
    // the count is negative, which poll() would take as waiting forever, so it is raised to 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd writable{handle_, POLLOUT, 0};
    const int ready = ::poll(&writable, 1, static_cast<int>(std::max(left.count(), std::chrono::milliseconds::rep{0})));
    if (ready > 0) break;
    if (ready == 0 || errno != EINTR) return -1;  // no answer in time, or the wait itself failed
  }
  // poll() also wakes when the attempt has failed, so being ready is not yet being connected;
  // SO_ERROR holds the outcome, 0 for success.
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(handle_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return -1;
  return 0;
}

}  // namespace platform
