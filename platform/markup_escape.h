#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` as it must be written into markup (HTML, or the Pango markup that notification servers
// read) to show as written: '&', '<', '>', '"' and '\'' become character references.
std::string EscapeMarkup(std::string_view text);

}  // namespace platform
