/*
 * Prepares text for desktop notifications: one function fixes line breaks and escapes markup where
 * needed, the other limits length.
 */
#include "platform/balloon_text.h"

#include "platform/line_breaks.h"
#include "platform/markup_escape.h"

namespace platform {

std::string NotificationBody(std::string_view text, bool serverReadsMarkup) {
  std::string lines = WithLineBreaks(text);
  return serverReadsMarkup ? EscapeMarkup(lines) : lines;
}

std::string CutForNotification(std::string_view text, std::size_t characters) {
  const auto continuation = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; };
  std::size_t end = 0;
  for (std::size_t counted = 0; end < text.size(); ++counted) {
    // Checked only while text remains, so an exact fit gets no ellipsis: with a limit of 2, "añ"
    // stays whole and "añb" becomes "añ…".
    if (counted == characters) return std::string(text.substr(0, end)) + "…";
    ++end;
    while (end < text.size() && continuation(text[end])) ++end;
  }
  return std::string(text);
}

}  // namespace platform
