#include "platform/balloon_text.h"

namespace platform {

std::string BalloonTextWithLineBreaks(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      shown += text[i];
      continue;
    }
    shown += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return shown;
}

std::string NotificationBody(std::string_view text, bool serverReadsMarkup) {
  std::string lines = BalloonTextWithLineBreaks(text);
  if (!serverReadsMarkup) return lines;
  std::string escaped;
  escaped.reserve(lines.size());
  for (char c : lines) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace platform
