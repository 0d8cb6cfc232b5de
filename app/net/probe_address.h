#pragma once

#include "platform/socket.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace net {

using IPv4Address = std::array<std::uint8_t, 4>;

// The socket layer's dotted-quad conversion: only digits and dots; four parts split at the
// first three dots; each part one to three digits worth 0..255. Anything else is 0.0.0.0.
IPv4Address ConvertDottedQuad(std::string_view text);

// The 16-byte IPv4 socket address: all zero, then family AF_INET (2), the port and the address
// in network byte order.
platform::SocketAddressIPv4 PrepareSocketAddress(const IPv4Address& address, std::uint16_t port);

}  // namespace net
