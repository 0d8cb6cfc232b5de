/*
 * Rewrites line ends in one pass; the result is never longer than the input.
 */
#include "platform/line_breaks.h"

namespace platform {

std::string WithLineBreaks(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      shown += text[i];
      continue;
    }
    shown += '\n';
    // "a\r\n\rb" becomes "a\n\nb".
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return shown;
}

}  // namespace platform
