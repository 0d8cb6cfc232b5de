#pragma once

#include <string>
#include <string_view>

// Converts UTF-8 text to UTF-16 code units. Throws std::invalid_argument on
// malformed UTF-8, so a bad byte in the build data stops the build instead of
// ending up in the executable.
std::u16string Utf8ToUtf16(std::string_view utf8);
