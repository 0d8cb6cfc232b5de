#include "platform/socket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace platform {

StreamSocket StreamSocket::Create() {
  return StreamSocket(::socket(AF_INET, SOCK_STREAM, 0));
}

StreamSocket::StreamSocket(StreamSocket&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)) {}

StreamSocket& StreamSocket::operator=(StreamSocket&& other) noexcept {
  if (this != &other) {
    if (IsValid()) ::close(handle_);
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

StreamSocket::~StreamSocket() {
  if (IsValid()) ::close(handle_);
}

int StreamSocket::Connect(const SocketAddressIPv4& address) const {
  static_assert(sizeof(sockaddr_in) == std::tuple_size_v<SocketAddressIPv4>);
  sockaddr_in native{};
  std::memcpy(&native, address.data(), address.size());
  return ::connect(handle_, reinterpret_cast<const sockaddr*>(&native), sizeof native);
}

}  // namespace platform
