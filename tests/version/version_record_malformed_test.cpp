// Damaged records must never crash the lookup (these tests also run under
// ASan/UBSan). Every record is copied to a buffer of exactly its size so a
// read past the end is caught.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "program_version_record.h"
#include "app/version/version_record.h"
#include "tools/version_record/version_record_builder.h"

namespace {

using Record = std::vector<std::uint8_t>;

const char* const kKeys[] = {"FileVersion", "LegalCopyright", "Comments", "ProductVersion"};

std::uint16_t U16(const Record& record, std::size_t offset) {
  return static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
}

void SetU16(Record& record, std::size_t offset, std::uint16_t value) {
  record[offset] = static_cast<std::uint8_t>(value & 0xFF);
  record[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Offsets of every block header in a well-formed record, found by walking it.
std::vector<std::size_t> BlockOffsets(const Record& record, std::size_t start = 0, std::size_t depth = 0) {
  std::vector<std::size_t> offsets = {start};
  const std::size_t length = U16(record, start);
  const std::size_t value_length = U16(record, start + 2);
  const bool text = record[start + 4] == 1;
  std::size_t offset = start + 6;
  while (U16(record, offset) != 0) offset += 2;
  offset = (offset + 2 + 3) & ~std::size_t{3};
  offset = (offset + (text ? 2 * value_length : value_length) + 3) & ~std::size_t{3};
  if (depth == 3) return offsets;  // strings and Translation have no children
  while (offset < start + length) {
    const auto children = BlockOffsets(record, offset, depth + 1);
    offsets.insert(offsets.end(), children.begin(), children.end());
    offset = (offset + U16(record, offset) + 3) & ~std::size_t{3};
  }
  return offsets;
}

class MalformedVersionRecord : public testing::Test {
 protected:
  const Record record_ = ReadProgramVersionRecord();

  // The answer for a damaged record: nothing, or the true value.
  void ExpectEmptyOrTrue(const Record& damaged) {
    for (const char* key : kKeys) {
      const std::string value = FindVersionValue(damaged, key);
      if (!value.empty()) {
        EXPECT_EQ(value, FindVersionValue(record_, key)) << key;
      }
    }
  }
};

TEST_F(MalformedVersionRecord, WalkerSeesEveryBlock) {
  // Root, StringFileInfo, one table with ten strings, VarFileInfo, Translation.
  EXPECT_EQ(BlockOffsets(record_).size(), 1u + 1 + 1 + 10 + 1 + 1);
}

TEST_F(MalformedVersionRecord, TruncatedAtEveryLength) {
  for (std::size_t size = 0; size < record_.size(); ++size) {
    SCOPED_TRACE(size);
    ExpectEmptyOrTrue(Record(record_.begin(), record_.begin() + static_cast<std::ptrdiff_t>(size)));
  }
}

TEST_F(MalformedVersionRecord, TruncatedWithoutFixingLengthsGivesNothing) {
  Record truncated(record_.begin(), record_.end() - 4);
  for (const char* key : kKeys) EXPECT_EQ(FindVersionValue(truncated, key), "") << key;
}

TEST_F(MalformedVersionRecord, ImpossibleBlockLengths) {
  for (const std::size_t offset : BlockOffsets(record_)) {
    for (const std::uint16_t length : {0, 1, 5, 6, 7, 0xFFFF}) {
      SCOPED_TRACE(testing::Message() << "block at " << offset << ", wLength " << length);
      Record damaged = record_;
      SetU16(damaged, offset, length);
      ExpectEmptyOrTrue(damaged);
    }
    Record longer = record_;
    SetU16(longer, offset, static_cast<std::uint16_t>(U16(longer, offset) + 1));
    ExpectEmptyOrTrue(longer);
  }
}

TEST_F(MalformedVersionRecord, ValueLengthsPastTheBlock) {
  for (const std::size_t offset : BlockOffsets(record_)) {
    for (const std::uint16_t value_length : {0, 1, 0x7FFF, 0xFFFF}) {
      Record damaged = record_;
      SetU16(damaged, offset + 2, value_length);
      for (const char* key : kKeys) FindVersionValue(damaged, key);
    }
  }
}

TEST_F(MalformedVersionRecord, EveryWordOverwritten) {
  for (std::size_t offset = 0; offset + 1 < record_.size(); offset += 2) {
    for (const std::uint16_t word : {0x0000, 0x0001, 0x0006, 0xFFFF}) {
      Record damaged = record_;
      SetU16(damaged, offset, word);
      for (const char* key : kKeys) FindVersionValue(damaged, key);
    }
  }
}

TEST_F(MalformedVersionRecord, OddPaddingInserted) {
  for (std::size_t offset = 0; offset <= record_.size(); ++offset) {
    Record damaged = record_;
    damaged.insert(damaged.begin() + static_cast<std::ptrdiff_t>(offset), 0);
    for (const char* key : kKeys) FindVersionValue(damaged, key);
  }
}

TEST_F(MalformedVersionRecord, RecordAtAnOddAddress) {
  Record shifted(record_.size() + 1);
  std::copy(record_.begin(), record_.end(), shifted.begin() + 1);
  EXPECT_EQ(FindVersionValue(std::span(shifted).subspan(1), "FileVersion"), "1.0.2.3");
}

TEST(MalformedVersionValue, ValueWithoutNulGivesTheTextThere) {
  Record record = VersionRecordBuilder().AddStringTable({"040A04E4", {{"Comments", "abc"}}}).Build();
  // The string is the last block and every block ends with it: cut off its
  // NUL and shorten them all, leaving wValueLength still counting the NUL.
  const std::vector<std::size_t> offsets = BlockOffsets(record);
  record.resize(record.size() - 2);
  for (const std::size_t offset : offsets) SetU16(record, offset, static_cast<std::uint16_t>(U16(record, offset) - 2));
  EXPECT_EQ(FindVersionValue(record, "Comments"), "abc");
}

}  // namespace
