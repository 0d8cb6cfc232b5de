#pragma once

#include "platform/socket.h"

#include <string_view>

namespace net {

using IPv4Address = platform::IPv4Address;

// The socket layer's dotted-quad conversion: only digits and dots; four parts split at the
// first three dots; each part one to three digits worth 0..255. Anything else is 0.0.0.0.
IPv4Address ConvertDottedQuad(std::string_view text);

}  // namespace net
