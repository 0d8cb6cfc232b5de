/*
 * Tells whether a TCP connection opens within a time limit; the call without arguments fills in
 * the built-in address and port.
 */
#include "app/net/check_internet_connection.h"

#include "app/net/probe_address.h"
#include "built_in_settings.h"
#include "platform/socket.h"

bool CheckInternetConnection() {
  return net::ProbeConnection(built_in::ProbeAddress, built_in::ProbePort, net::kProbeConnectLimit);
}

namespace net {

bool ProbeConnection(std::string_view dottedQuad, std::uint16_t port, std::chrono::milliseconds limit) {
  bool online = false;
  const platform::StreamSocket socket = platform::StreamSocket::Create();
  if (!socket.IsValid()) return false;
  const auto address = platform::MakeSocketAddressIPv4(ConvertDottedQuad(dottedQuad), port);
  // Only 0 counts as connected; any other result, a timeout included, reads as offline.
  if (socket.Connect(address, limit) == 0) online = true;
  return online;  // the socket is closed on every path
}

}  // namespace net
