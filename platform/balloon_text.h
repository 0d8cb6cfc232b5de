#pragma once

#include <string>
#include <string_view>

namespace platform {

// The body of a desktop notification for a balloon's text, with its line breaks
// (WithLineBreaks). Servers that read markup in the body get the text's markup characters
// escaped, so that it shows as written.
std::string NotificationBody(std::string_view text, bool serverReadsMarkup);

}  // namespace platform
