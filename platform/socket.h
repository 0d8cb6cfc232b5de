#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace platform {

// The platform's 16-byte IPv4 socket address, exactly as it is handed to connect().
using SocketAddressIPv4 = std::array<std::uint8_t, 16>;

// A TCP stream socket; the descriptor is closed when the object goes away.
class StreamSocket {
 public:
  // socket(AF_INET, SOCK_STREAM, 0). Check IsValid(): creation can fail.
  static StreamSocket Create();

  StreamSocket(StreamSocket&& other) noexcept;
  StreamSocket& operator=(StreamSocket&& other) noexcept;
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;
  ~StreamSocket();

  bool IsValid() const { return handle_ != -1; }

  // Connects, blocking the calling thread until the connection is made or refused, or until
  // `limit` has passed without an answer (the packets dropped on their way): 0 once connected,
  // -1 otherwise.
  int Connect(const SocketAddressIPv4& address, std::chrono::milliseconds limit) const;

 private:
  explicit StreamSocket(std::int32_t handle) : handle_(handle) {}
  std::int32_t handle_ = -1;
};

}  // namespace platform
