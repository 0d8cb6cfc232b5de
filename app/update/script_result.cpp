/*
 * Turns the JSON text of a script's result into plain text. Quoted input is decoded character by
 * character, with the hexadecimal escapes written as UTF-8. A failure at any depth comes up as an
 * empty optional, and the input is then returned untouched, quotes included, so the caller cannot
 * tell the two outcomes apart.
 */
#include "app/update/script_result.h"

#include "app/text/utf8.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace {

std::optional<std::uint32_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The four hexadecimal digits of a "\u" escape at `position` (just after the "u").
std::optional<std::uint32_t> CodeUnitAt(std::string_view text, std::size_t position) {
  if (position + 4 > text.size()) return std::nullopt;
  std::uint32_t unit = 0;
  for (std::size_t i = position; i < position + 4; ++i) {
    const auto digit = HexDigit(text[i]);
    if (!digit) return std::nullopt;
    // Shifts in one digit at a time: "00e9" goes 0, 0, 0xE, 0xE9.
    unit = unit << 4 | *digit;
  }
  return unit;
}

// The contents of a JSON string literal (without its quotes), decoded; nothing when it is not
// one. A surrogate without its partner, which JSON allows, reads as the replacement character.
std::optional<std::string> DecodeJsonString(std::string_view body) {
  std::string text;
  // Enough for the whole result, as decoding never lengthens it: a six-character escape gives at
  // most three bytes.
  text.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '"' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    if (c != '\\') {
      text += c;
      continue;
    }
    if (++i == body.size()) return std::nullopt;
    switch (body[i]) {
      case '"': text += '"'; break;
      case '\\': text += '\\'; break;
      case '/': text += '/'; break;
      case 'b': text += '\b'; break;
      case 'f': text += '\f'; break;
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case 't': text += '\t'; break;
      case 'u': {
        const auto unit = CodeUnitAt(body, i + 1);
        if (!unit) return std::nullopt;
        // Stops on the last digit; the loop's own step goes past it.
        i += 4;
        std::uint32_t code = *unit;
        if (IsHighSurrogate(code)) {
          const bool escapeFollows = i + 2 < body.size() && body[i + 1] == '\\' && body[i + 2] == 'u';
          const auto low = escapeFollows ? CodeUnitAt(body, i + 3) : std::nullopt;
          if (low && IsLowSurrogate(*low)) {
            // D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is U+1F600.
            code = CodePointOfSurrogates(code, *low);
            i += 6;
          } else {
            // The position stays put, so whatever follows, another escape included, is decoded on
            // its own.
            code = kReplacementCharacter;
          }
        } else if (IsLowSurrogate(code)) {
          code = kReplacementCharacter;
        }
        AppendUtf8(text, code);
        break;
      }
      default: return std::nullopt;
    }
  }
  return text;
}

}  // namespace

std::string ScriptResultText(std::string_view resultJson) {
  // The size check keeps a lone quote, first and last at once, from passing as a string.
  if (resultJson.size() >= 2 && resultJson.front() == '"' && resultJson.back() == '"') {
    if (auto text = DecodeJsonString(resultJson.substr(1, resultJson.size() - 2))) return *std::move(text);
  }
  return std::string(resultJson);
}
