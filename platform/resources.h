#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// The bytes of a resource compiled into the executable; empty when there is none at that path.
std::vector<std::uint8_t> LoadResource(std::string_view path);

}  // namespace platform
