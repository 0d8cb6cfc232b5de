/*
 * Turns dotted-quad text into four bytes in one pass; a bad part anywhere discards the bytes
 * already read.
 */
#include "app/net/probe_address.h"

#include <cstdint>
#include <optional>

namespace net {
namespace {

std::optional<std::uint8_t> ParseAddressPart(std::string_view part) {
  if (part.empty() || part.size() > 3) return std::nullopt;
  unsigned value = 0;
  for (char digit : part) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(digit - '0');
  }
  // Three digits can reach 999, so the range is checked before narrowing: 256 would become 0.
  if (value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

}  // namespace

IPv4Address ConvertDottedQuad(std::string_view text) {
  IPv4Address address{};
  std::string_view rest = text;
  for (std::size_t index = 0; index < address.size(); ++index) {
    const bool last = index + 1 == address.size();
    // The last part takes all the rest, so "1.2.3.4.5" ends in "4.5" and fails on its dot.
    const std::size_t dot = last ? std::string_view::npos : rest.find('.');
    if (!last && dot == std::string_view::npos) return {};
    const auto part = ParseAddressPart(rest.substr(0, dot));
    if (!part) return {};
    address[index] = *part;
    if (!last) rest.remove_prefix(dot + 1);
  }
  return address;
}

}  // namespace net
