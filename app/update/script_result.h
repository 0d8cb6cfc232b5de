#pragma once

#include <string>
#include <string_view>

// The text a script's result stands for, given the result as JSON text: a JSON string gives
// its decoded text (every escape, "\u" surrogate pairs included); any other value, and text
// that is not a well-formed JSON string, is kept as it is ("null", "12", "[1,2]").
std::string ScriptResultText(std::string_view resultJson);
