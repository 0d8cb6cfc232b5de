/*
 * Decodes one UTF-8 sequence at a time: the lead byte gives the length, the continuation bytes add
 * six bits each, and the checked code point is written as one or two UTF-16 units. Any violation
 * throws, so no partial result reaches the caller.
 */
#include "utf8_to_utf16.h"

#include <cstddef>
#include <stdexcept>

namespace {

[[noreturn]] void ThrowMalformed(std::string_view utf8) {
  throw std::invalid_argument("malformed UTF-8 in \"" + std::string(utf8) + "\"");
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string result;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t continuation = 0;
    char32_t code_point = 0;
    // The smallest code point that needs this sequence length. It exposes overlong forms: C0 80
    // decodes to 0, which is below 0x80.
    char32_t minimum = 0;
    if (lead < 0x80) {
      code_point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      continuation = 1;
      code_point = lead & 0x1F;
      minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      continuation = 2;
      code_point = lead & 0x0F;
      minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      continuation = 3;
      code_point = lead & 0x07;
      minimum = 0x10000;
    } else {
      ThrowMalformed(utf8);
    }
    // The loop condition keeps i below the size, so this subtraction cannot wrap.
    if (utf8.size() - i - 1 < continuation) ThrowMalformed(utf8);
    for (std::size_t k = 1; k <= continuation; ++k) {
      const auto byte = static_cast<unsigned char>(utf8[i + k]);
      if ((byte & 0xC0) != 0x80) ThrowMalformed(utf8);
      code_point = (code_point << 6) | (byte & 0x3F);
    }
    if (code_point < minimum || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
      ThrowMalformed(utf8);
    }
    // Code points beyond 16 bits become a surrogate pair: U+1F600 has offset 0xF600, giving 0xD83D
    // and 0xDE00.
    if (code_point >= 0x10000) {
      const char32_t offset = code_point - 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    } else {
      result.push_back(static_cast<char16_t>(code_point));
    }
    i += continuation + 1;
  }
  return result;
}
