/*
 * Finds one resource by walking the entries from the start of the file, using each entry's two
 * sizes to reach its data and the next entry. The sizes are checked against the file before the
 * header is cut out, and the field readers then check their own reads against that header. The
 * first match is returned as a copy; an empty file or no match gives nullopt.
 */
#include "res_file.h"

#include <stdexcept>

namespace {

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (offset + 4 > bytes.size()) throw std::runtime_error(".res entry cut short");
  // The top byte is made unsigned before the shift, because 0x80 or more shifted by 24 does not
  // fit a 32-bit int.
  return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
         (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (offset + 2 > bytes.size()) throw std::runtime_error(".res entry cut short");
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// A type or name field: 0xFFFF and a number, or a NUL-terminated UTF-16
// string. Returns the number (nullopt for a string) and moves past it.
std::optional<std::uint16_t> ReadNameOrId(std::span<const std::uint8_t> header, std::size_t& offset) {
  if (ReadU16(header, offset) == 0xFFFF) {
    const std::uint16_t id = ReadU16(header, offset + 2);
    offset += 4;
    return id;
  }
  while (ReadU16(header, offset) != 0) offset += 2;
  offset += 2;
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FindResResource(std::span<const std::uint8_t> res, std::uint16_t type,
                                                         std::uint16_t name) {
  std::size_t entry = 0;
  while (entry < res.size()) {
    const std::uint32_t data_size = ReadU32(res, entry);
    const std::uint32_t header_size = ReadU32(res, entry + 4);
    if (header_size < 8 || entry + header_size + data_size > res.size()) {
      throw std::runtime_error(".res entry runs past the end of the file");
    }
    const std::span<const std::uint8_t> header = res.subspan(entry, header_size);
    std::size_t offset = 8;
    // The type must be read first: its length varies, and the offset it leaves is where the name
    // starts.
    const std::optional<std::uint16_t> entry_type = ReadNameOrId(header, offset);
    const std::optional<std::uint16_t> entry_name = ReadNameOrId(header, offset);
    const std::size_t data = entry + header_size;
    // A field given as a string is nullopt here, which never equals a number.
    if (entry_type == type && entry_name == name) {
      return std::vector<std::uint8_t>(res.begin() + static_cast<std::ptrdiff_t>(data),
                                       res.begin() + static_cast<std::ptrdiff_t>(data + data_size));
    }
    // Rounds up to a multiple of 4: data ending at 42 puts the next entry at 44.
    entry = (data + data_size + 3) & ~std::size_t{3};
  }
  return std::nullopt;
}
