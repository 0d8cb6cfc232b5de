#pragma once

#include <string>
#include <string_view>

namespace platform {

// A text written with the program's CR LF line ends as the desktop shows it: CR LF, and a lone
// CR, become a line break ('\n'); a lone LF stays one.
std::string WithLineBreaks(std::string_view text);

}  // namespace platform
