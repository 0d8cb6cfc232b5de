#pragma once

#include <string>
#include <string_view>

// UTF-8 and the UTF-16 surrogates, for the texts the program decodes (the version record's
// UTF-16LE, the update script's JSON escapes) and checks (paths written into a desktop entry).

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-8 form of `codePoint` (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string& out, char32_t codePoint);

// The two halves of a UTF-16 surrogate pair, and the code point a pair stands for.
constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr char32_t CodePointOfSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
// beyond U+10FFFF.
bool IsValidUtf8(std::string_view text);
