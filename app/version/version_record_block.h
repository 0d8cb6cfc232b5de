#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// One node of a VS_VERSIONINFO record: header, key, value, children. All
// spans lie inside the bytes the block was read from.
struct VersionRecordBlock {
  std::size_t length = 0;                  // wLength, at least the header size
  std::uint16_t type = 0;                  // wType: 1 text, 0 binary
  std::span<const std::uint8_t> key;       // UTF-16LE, without the NUL
  std::span<const std::uint8_t> value;     // cut short if the block is
  std::span<const std::uint8_t> children;  // shorter than its header says
};

// Reads the block at the start of `bytes`; nullopt when the header or key
// does not fit or wLength is impossible.
std::optional<VersionRecordBlock> ReadVersionRecordBlock(std::span<const std::uint8_t> bytes);

// True when the block's key equals `key`, ignoring ASCII letter case.
bool VersionRecordKeyEquals(const VersionRecordBlock& block, std::string_view key);

// Calls visit(block) for each child in turn until visit returns true or the
// children end or stop making sense; returns the block visit accepted.
template <typename Visit>
std::optional<VersionRecordBlock> FindVersionRecordChild(std::span<const std::uint8_t> children, Visit visit) {
  std::size_t offset = 0;
  while (offset < children.size()) {
    const std::optional<VersionRecordBlock> child = ReadVersionRecordBlock(children.subspan(offset));
    if (!child) return std::nullopt;
    if (visit(*child)) return child;
    // Siblings start on 32-bit boundaries; a length of at least the header
    // size guarantees progress.
    offset += (child->length + 3) & ~std::size_t{3};
  }
  return std::nullopt;
}
