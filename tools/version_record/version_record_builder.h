#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The fixed part of a version record (VS_FIXEDFILEINFO without its signature
// and structure version, which are always the same).
struct FixedFileInfo {
  std::uint32_t file_version_ms = 0;
  std::uint32_t file_version_ls = 0;
  std::uint32_t product_version_ms = 0;
  std::uint32_t product_version_ls = 0;
  std::uint32_t file_flags_mask = 0;
  std::uint32_t file_flags = 0;
  std::uint32_t file_os = 0;
  std::uint32_t file_type = 0;
  std::uint32_t file_subtype = 0;
  std::uint32_t file_date_ms = 0;
  std::uint32_t file_date_ls = 0;
};

// Keys and values are UTF-8; they are stored as UTF-16LE.
struct VersionString {
  std::string key;
  std::string value;
};

struct VersionStringTable {
  std::string name;  // e.g. "040A04E4": language id, then code page, in hex
  std::vector<VersionString> entries;
};

struct VersionTranslation {
  std::uint16_t language_id = 0;
  std::uint16_t code_page = 0;
};

// Lays out a VS_VERSIONINFO record byte for byte as the Windows resource
// compilers do: each block is wLength, wValueLength, wType, a NUL-terminated
// UTF-16LE key, then its value and children, each starting on a 32-bit
// boundary. A block's wLength stops at the end of its last child, without the
// padding that may follow it; string values count their NUL in wValueLength.
class VersionRecordBuilder {
 public:
  VersionRecordBuilder& SetFixedFileInfo(const FixedFileInfo& fixed);
  VersionRecordBuilder& AddStringTable(VersionStringTable table);
  VersionRecordBuilder& AddTranslation(VersionTranslation translation);

  // Throws std::invalid_argument for malformed UTF-8 and std::length_error
  // when a block outgrows its 16-bit length.
  std::vector<std::uint8_t> Build() const;

 private:
  FixedFileInfo fixed_;
  std::vector<VersionStringTable> string_tables_;
  std::vector<VersionTranslation> translations_;
};
