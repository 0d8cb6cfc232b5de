/*
 * Decodes little-endian UTF-16 one unit at a time, joins surrogate pairs and collects the result
 * as UTF-8.
 */
#include "version_record.h"

#include "app/text/utf8.h"

#include <cstddef>

std::string Utf16LeToUtf8(std::span<const std::uint8_t> utf16le) {
  const std::size_t units = utf16le.size() / 2;
  const auto unit_at = [&](std::size_t i) -> char32_t { return utf16le[2 * i] | (utf16le[2 * i + 1] << 8); };
  std::string result;
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t unit = unit_at(i);
    if (unit == 0) break;
    // The check on i + 1 keeps a high surrogate in the last unit from reading past the span.
    if (IsHighSurrogate(unit) && i + 1 < units && IsLowSurrogate(unit_at(i + 1))) {
      AppendUtf8(result, CodePointOfSurrogates(unit, unit_at(i + 1)));
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(result, kReplacementCharacter);
    } else {
      AppendUtf8(result, unit);
    }
  }
  return result;
}
