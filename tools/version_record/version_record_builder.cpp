/*
 * Serializes the collected version data into one growing byte buffer. The setters only store their
 * input; Build opens the root block, writes the fixed part, then the string tables and the
 * translations. Blocks nest by pairing BeginBlock with EndBlock, which fills in the length once
 * the children are written, so an inner block must be closed before its parent.
 */
#include "version_record_builder.h"

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <utility>

#include "utf8_to_utf16.h"

namespace {

constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedFileInfoVersion = 0x00010000;
constexpr std::uint16_t kBinaryValue = 0;
constexpr std::uint16_t kTextValue = 1;

// Alignment is measured from the start of the buffer, which is also where the root block starts.
// Values are split into bytes by shifting, low byte first, so the output does not depend on the
// host's byte order: 0x04E4 becomes E4 04.
class RecordWriter {
 public:
  void U16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
  }

  void U32(std::uint32_t value) {
    U16(static_cast<std::uint16_t>(value & 0xFFFF));
    U16(static_cast<std::uint16_t>(value >> 16));
  }

  void Text(const std::u16string& text) {
    for (const char16_t unit : text) U16(static_cast<std::uint16_t>(unit));
    U16(0);
  }

  void AlignTo32Bits() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }

  // Writes the header with a placeholder length; EndBlock fills it in.
  std::size_t BeginBlock(std::string_view key, std::uint16_t value_length, std::uint16_t type) {
    // Padding comes before the start is noted, so it counts towards the enclosing block's length
    // and not this one's.
    AlignTo32Bits();
    const std::size_t start = bytes_.size();
    U16(0);
    U16(value_length);
    U16(type);
    Text(Utf8ToUtf16(key));
    // An offset stays valid when the vector reallocates, which a pointer to the length field would
    // not.
    return start;
  }

  void EndBlock(std::size_t start) {
    const std::size_t length = bytes_.size() - start;
    // The length field has 16 bits; without this check a longer block would be stored with a
    // truncated length.
    if (length > std::numeric_limits<std::uint16_t>::max()) {
      throw std::length_error("version record block longer than 65535 bytes");
    }
    bytes_[start] = static_cast<std::uint8_t>(length & 0xFF);
    bytes_[start + 1] = static_cast<std::uint8_t>(length >> 8);
  }

  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Gives the length in 16-bit units, not bytes, with the terminator included: "1.0" gives 4. A text
// of 65535 units is refused because adding one would wrap to 0.
std::uint16_t CountWithNul(const std::u16string& text) {
  if (text.size() >= std::numeric_limits<std::uint16_t>::max()) {
    throw std::length_error("version string longer than 65534 characters");
  }
  return static_cast<std::uint16_t>(text.size() + 1);
}

void WriteFixedFileInfo(RecordWriter& writer, const FixedFileInfo& fixed) {
  // The root header takes 6 bytes and its key 32, so two bytes of padding put the signature at
  // offset 40.
  writer.AlignTo32Bits();
  writer.U32(kFixedFileInfoSignature);
  writer.U32(kFixedFileInfoVersion);
  writer.U32(fixed.file_version_ms);
  writer.U32(fixed.file_version_ls);
  writer.U32(fixed.product_version_ms);
  writer.U32(fixed.product_version_ls);
  writer.U32(fixed.file_flags_mask);
  writer.U32(fixed.file_flags);
  writer.U32(fixed.file_os);
  writer.U32(fixed.file_type);
  writer.U32(fixed.file_subtype);
  writer.U32(fixed.file_date_ms);
  writer.U32(fixed.file_date_ls);
}
// Thirteen 32-bit fields, 52 bytes. This must change together with WriteFixedFileInfo, since
// nothing compares the two.
constexpr std::uint16_t kFixedFileInfoSize = 13 * 4;

void WriteString(RecordWriter& writer, const VersionString& entry) {
  // The value is converted first because the header, written before it, already needs its length.
  const std::u16string value = Utf8ToUtf16(entry.value);
  const std::size_t start = writer.BeginBlock(entry.key, CountWithNul(value), kTextValue);
  writer.AlignTo32Bits();
  writer.Text(value);
  writer.EndBlock(start);
}

void WriteStringTable(RecordWriter& writer, const VersionStringTable& table) {
  // The value length is 0 because a table holds only child blocks, each of which aligns itself in
  // BeginBlock.
  const std::size_t start = writer.BeginBlock(table.name, 0, kTextValue);
  for (const VersionString& entry : table.entries) WriteString(writer, entry);
  writer.EndBlock(start);
}

void WriteTranslations(RecordWriter& writer, const std::vector<VersionTranslation>& translations) {
  const std::size_t var_file_info = writer.BeginBlock("VarFileInfo", 0, kTextValue);
  // Unlike the text values, this length is in bytes: two translations give 8. The cast cannot
  // truncate because Build limits the count beforehand.
  const auto value_length = static_cast<std::uint16_t>(translations.size() * 4);
  const std::size_t var = writer.BeginBlock("Translation", value_length, kBinaryValue);
  writer.AlignTo32Bits();
  for (const VersionTranslation& translation : translations) {
    writer.U16(translation.language_id);
    writer.U16(translation.code_page);
  }
  writer.EndBlock(var);
  writer.EndBlock(var_file_info);
}

}  // namespace

VersionRecordBuilder& VersionRecordBuilder::SetFixedFileInfo(const FixedFileInfo& fixed) {
  fixed_ = fixed;
  return *this;
}

VersionRecordBuilder& VersionRecordBuilder::AddStringTable(VersionStringTable table) {
  string_tables_.push_back(std::move(table));
  return *this;
}

VersionRecordBuilder& VersionRecordBuilder::AddTranslation(VersionTranslation translation) {
  translations_.push_back(translation);
  return *this;
}

std::vector<std::uint8_t> VersionRecordBuilder::Build() const {
  // At most 16383 translations pass, since 16383 * 4 = 65532 still fits the 16-bit value length.
  if (translations_.size() > std::numeric_limits<std::uint16_t>::max() / 4) {
    throw std::length_error("too many translations for one version record");
  }
  RecordWriter writer;
  const std::size_t root = writer.BeginBlock("VS_VERSION_INFO", kFixedFileInfoSize, kBinaryValue);
  WriteFixedFileInfo(writer, fixed_);
  // Without tables the whole StringFileInfo block is left out, not written empty; the translations
  // are treated the same way.
  if (!string_tables_.empty()) {
    const std::size_t string_file_info = writer.BeginBlock("StringFileInfo", 0, kTextValue);
    for (const VersionStringTable& table : string_tables_) WriteStringTable(writer, table);
    writer.EndBlock(string_file_info);
  }
  if (!translations_.empty()) WriteTranslations(writer, translations_);
  writer.EndBlock(root);
  return writer.Take();
}
