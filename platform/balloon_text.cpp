#include "platform/balloon_text.h"

#include "platform/line_breaks.h"
#include "platform/markup_escape.h"

namespace platform {

std::string NotificationBody(std::string_view text, bool serverReadsMarkup) {
  std::string lines = WithLineBreaks(text);
  return serverReadsMarkup ? EscapeMarkup(lines) : lines;
}

}  // namespace platform
