#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

// Whether the computer is online: one blocking TCP connection to the built-in probe address,
// opened and closed at once. Nothing is cached; every call makes a fresh attempt.
bool CheckInternetConnection();

namespace net {

// Where the probe's packets are dropped unanswered (a firewall, a captive network), it gives up
// after this long: the system alone would wait about two minutes, with the window frozen all
// that time on every hover and click.
inline constexpr std::chrono::seconds kProbeConnectLimit{21};

// The same probe against any address (dotted quad) and port, given up after `limit`.
bool ProbeConnection(std::string_view dottedQuad, std::uint16_t port, std::chrono::milliseconds limit);

}  // namespace net
