/*
 * Parses one block of a version record and compares block keys. The sizes come from the data
 * itself, so they are checked or clamped against the span before use. The resulting spans own
 * nothing, and children are parsed only when a caller walks them.
 */
#include "version_record_block.h"

#include <algorithm>

#include "version_record.h"

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::uint16_t kTextValue = 1;

std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Rounds up to a multiple of four: 38 becomes 40, and 40 stays 40.
std::size_t AlignTo32Bits(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<VersionRecordBlock> ReadVersionRecordBlock(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) return std::nullopt;
  VersionRecordBlock result;
  result.length = ReadU16(bytes, 0);
  if (result.length < kHeaderSize || result.length > bytes.size()) return std::nullopt;
  // Later offsets are limited to this block, so a bad value length cannot reach into its sibling.
  const std::span<const std::uint8_t> block = bytes.first(result.length);
  const std::uint16_t value_length = ReadU16(block, 2);
  result.type = ReadU16(block, 4);

  std::size_t key_end = kHeaderSize;
  while (key_end + 1 < block.size() && ReadU16(block, key_end) != 0) key_end += 2;
  if (key_end + 1 >= block.size()) return std::nullopt;  // no NUL inside the block
  result.key = block.subspan(kHeaderSize, key_end - kHeaderSize);

  // Text values count UTF-16 units, binary ones bytes.
  const std::size_t value_start = std::min(AlignTo32Bits(key_end + 2), block.size());
  // A text length of 8 means 16 bytes; a count larger than what is left of the block is cut to the
  // remainder.
  const std::size_t value_bytes = std::min<std::size_t>(
      result.type == kTextValue ? std::size_t{value_length} * 2 : value_length, block.size() - value_start);
  result.value = block.subspan(value_start, value_bytes);
  result.children = block.subspan(std::min(AlignTo32Bits(value_start + value_bytes), block.size()));
  return result;
}

// Bytes outside A to Z must match exactly, since only those letters are folded.
bool VersionRecordKeyEquals(const VersionRecordBlock& block, std::string_view key) {
  return std::ranges::equal(Utf16LeToUtf8(block.key), key,
                            [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}
