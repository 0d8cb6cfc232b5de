#pragma once

#include <string>
#include <string_view>

// A value of the executable's own version record ("FileVersion", "LegalCopyright", ...), read
// afresh at every call; empty when the record has no such entry.
std::string ReadVersionValue(std::string_view Key);
