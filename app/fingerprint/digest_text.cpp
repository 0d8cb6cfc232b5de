/*
 * Writes digest bytes as hexadecimal text by looking up each half byte in a digit table.
 */
#include "app/fingerprint/digest_text.h"

std::string DigestText(std::span<const std::uint8_t> digest) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(digest.size() * 2);
  for (const std::uint8_t byte : digest) {
    // For 0xA7 the shift gives 10, hence "A", and the mask gives 7.
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}
