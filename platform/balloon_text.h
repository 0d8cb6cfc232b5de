#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The body of a desktop notification for a balloon's text, with its line breaks
// (WithLineBreaks). Servers that read markup in the body get the text's markup characters
// escaped, so that it shows as written.
std::string NotificationBody(std::string_view text, bool serverReadsMarkup);

// What notification servers show of a title and of a body, in characters: a page's texts longer
// than that are cut there, so that megabytes never travel to the desktop.
inline constexpr std::size_t kNotificationTitleCharacters = 200;
inline constexpr std::size_t kNotificationBodyCharacters = 1000;

// The first `characters` characters of UTF-8 `text`, with "…" after them when it was longer; a
// character is never cut in half.
std::string CutForNotification(std::string_view text, std::size_t characters);

}  // namespace platform
