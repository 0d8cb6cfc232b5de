// Damaged records must never crash the lookup (these tests also run under
// ASan/UBSan), and must give nothing rather than garbage where the damage
// reaches. Every record is copied to a buffer of exactly its size so a read
// past the end is caught.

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

// The ASCII key of the block at `offset`.
std::string KeyAt(const Record& record, std::size_t offset) {
  std::string key;
  for (std::size_t at = offset + 6; U16(record, at) != 0; at += 2) key += static_cast<char>(record[at]);
  return key;
}

// Where each looked-up key's string block lies in the intact record: [first, end).
struct StringBlock {
  std::string key;
  std::size_t first;
  std::size_t end;
  bool Contains(std::size_t offset) const { return offset >= first && offset < end; }
};

class MalformedVersionRecord : public testing::Test {
 protected:
  const Record record_ = ReadProgramVersionRecord();
  const std::vector<StringBlock> strings_ = StringBlocks();

  std::vector<StringBlock> StringBlocks() const {
    std::vector<StringBlock> strings;
    for (const std::size_t offset : BlockOffsets(record_)) {
      const std::string key = KeyAt(record_, offset);
      if (std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys))
        strings.push_back({key, offset, offset + U16(record_, offset)});
    }
    return strings;
  }

  std::string True(const std::string& key) const { return FindVersionValue(record_, key); }

  // Nothing at all can be read.
  static void ExpectEmpty(const Record& damaged) {
    for (const char* key : kKeys) EXPECT_EQ(FindVersionValue(damaged, key), "") << key;
  }

  // Damage at `offset` stays where it is: every string whose block ends before it reads as
  // before; the strings after it read either as nothing (the walk cannot go on past a block it
  // cannot read) or as their true value, never as garbage. The damaged string itself may come
  // out garbled, but the lookup survives it.
  void ExpectDamageStaysLocal(const Record& damaged, std::size_t offset) const {
    for (const StringBlock& string : strings_) {
      const std::string value = FindVersionValue(damaged, string.key);
      if (string.end <= offset) {
        EXPECT_EQ(value, True(string.key)) << string.key << " lies before the damage";
      } else if (!string.Contains(offset) && !value.empty()) {
        EXPECT_EQ(value, True(string.key)) << string.key;
      }
    }
  }
};

TEST_F(MalformedVersionRecord, WalkerSeesEveryBlockAndTheKeysLookedUp) {
  // Root, StringFileInfo, one table with ten strings, VarFileInfo, Translation.
  EXPECT_EQ(BlockOffsets(record_).size(), 1u + 1 + 1 + 10 + 1 + 1);
  EXPECT_EQ(strings_.size(), std::size(kKeys));
  for (const char* key : kKeys) EXPECT_NE(True(key), "") << key;
}

TEST_F(MalformedVersionRecord, TruncatedAtEveryLengthGivesNothing) {
  // The root's length then runs past the end of the bytes.
  for (std::size_t size = 0; size < record_.size(); ++size) {
    SCOPED_TRACE(size);
    ExpectEmpty(Record(record_.begin(), record_.begin() + static_cast<std::ptrdiff_t>(size)));
  }
}

TEST_F(MalformedVersionRecord, ImpossibleBlockLengthsLoseTheBlocksStrings) {
  for (const std::size_t offset : BlockOffsets(record_)) {
    const std::size_t end = offset + U16(record_, offset);
    for (const std::uint16_t length : {0, 1, 5, 6, 7, 0xFFFF}) {
      SCOPED_TRACE(testing::Message() << "block at " << offset << ", wLength " << length);
      Record damaged = record_;
      SetU16(damaged, offset, length);
      for (const StringBlock& string : strings_) {
        const std::string value = FindVersionValue(damaged, string.key);
        if (string.first >= offset && string.first < end) {
          EXPECT_EQ(value, "") << string.key << " lies in the damaged block";
        } else if (string.end <= offset) {
          EXPECT_EQ(value, True(string.key)) << string.key << " lies before the damaged block";
        } else if (!value.empty()) {
          EXPECT_EQ(value, True(string.key)) << string.key;
        }
      }
    }
    SCOPED_TRACE(testing::Message() << "block at " << offset << ", one byte longer");
    Record longer = record_;
    SetU16(longer, offset, static_cast<std::uint16_t>(U16(longer, offset) + 1));
    if (offset == 0) {
      ExpectEmpty(longer);
    } else {
      ExpectDamageStaysLocal(longer, offset);
    }
  }
}

TEST_F(MalformedVersionRecord, ValueLengthsPastTheBlockAreCutAtItsEnd) {
  // A string's value then reads to its NUL as before; a block with children loses them to its
  // value, so the strings below it read as nothing.
  for (const std::size_t offset : BlockOffsets(record_)) {
    const std::size_t end = offset + U16(record_, offset);
    for (const std::uint16_t value_length : {0x7FFF, 0xFFFF}) {
      SCOPED_TRACE(testing::Message() << "block at " << offset << ", wValueLength " << value_length);
      Record damaged = record_;
      SetU16(damaged, offset + 2, value_length);
      for (const StringBlock& string : strings_) {
        const bool below = string.first > offset && string.first < end;
        EXPECT_EQ(FindVersionValue(damaged, string.key), below ? "" : True(string.key)) << string.key;
      }
    }
  }
}

TEST_F(MalformedVersionRecord, EveryWordOverwrittenDamagesOnlyItsOwnString) {
  for (std::size_t offset = 0; offset + 1 < record_.size(); offset += 2) {
    for (const std::uint16_t word : {0x0000, 0x0001, 0x0006, 0xFFFF}) {
      SCOPED_TRACE(testing::Message() << "word at " << offset << " set to " << word);
      Record damaged = record_;
      SetU16(damaged, offset, word);
      ExpectDamageStaysLocal(damaged, offset);
    }
  }
}

TEST_F(MalformedVersionRecord, OddPaddingInsertedDamagesOnlyItsOwnString) {
  for (std::size_t offset = 0; offset <= record_.size(); ++offset) {
    SCOPED_TRACE(testing::Message() << "byte inserted at " << offset);
    Record damaged = record_;
    damaged.insert(damaged.begin() + static_cast<std::ptrdiff_t>(offset), 0);
    ExpectDamageStaysLocal(damaged, offset);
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
