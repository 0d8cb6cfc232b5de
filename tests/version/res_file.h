#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Data of the resource with numeric type and name in a Win32 .res file (a
// sequence of DWORD-aligned RESOURCEHEADER + data entries, as windres -O res
// writes it). Throws std::runtime_error when the file is not laid out so.
std::optional<std::vector<std::uint8_t>> FindResResource(std::span<const std::uint8_t> res, std::uint16_t type,
                                                         std::uint16_t name);

inline constexpr std::uint16_t kResourceTypeVersion = 16;  // RT_VERSION
