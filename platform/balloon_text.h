#pragma once

#include <string>
#include <string_view>

namespace platform {

// A balloon's text as the desktop shows it: CR LF (and a lone CR) become a line break.
std::string BalloonTextWithLineBreaks(std::string_view text);

// The body of a desktop notification for a balloon's text. Servers that read markup in the
// body get the text's own '&', '<' and '>' escaped, so that it shows as written.
std::string NotificationBody(std::string_view text, bool serverReadsMarkup);

}  // namespace platform
