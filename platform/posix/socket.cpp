#include "platform/socket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
  sockaddr_in native{};
  std::memcpy(&native, address.data(), address.size());
  return ::connect(handle_, reinterpret_cast<const sockaddr*>(&native), sizeof native);
}

}  // namespace platform
