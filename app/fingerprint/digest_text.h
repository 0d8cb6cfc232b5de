#pragma once

#include <cstdint>
#include <span>
#include <string>

// A digest as the program shows it: each byte as two upper-case hexadecimal digits, high
// nibble first, in the digest's own order, with no separators.
std::string DigestText(std::span<const std::uint8_t> digest);
