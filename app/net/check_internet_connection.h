#pragma once

#include <cstdint>
#include <string_view>

// Whether the computer is online: one blocking TCP connection to the built-in probe address,
// opened and closed at once. Nothing is cached; every call makes a fresh attempt.
bool CheckInternetConnection();

namespace net {

// The same probe against any address (dotted quad) and port.
bool ProbeConnection(std::string_view dottedQuad, std::uint16_t port);

}  // namespace net
