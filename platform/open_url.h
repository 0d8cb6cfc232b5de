#pragma once

#include <string_view>

namespace platform {

// Opens the address with the desktop's default handler for it (the user's web browser for web
// addresses). True when a handler was started.
bool OpenURL(std::string_view url);

}  // namespace platform
