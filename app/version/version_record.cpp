/*
 * Finds a named string in a version record by walking its tree of blocks: StringFileInfo holds
 * tables, and a table holds the key and value entries. The Translation value under VarFileInfo
 * names the table to prefer. The blocks are views into the caller's bytes, so those must outlive
 * the lookup; the returned string is a copy.
 */
#include "version_record.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "version_record_block.h"

namespace {

// "040A04E4" from the first entry of the first Translation value.
std::optional<std::string> PreferredTableName(const VersionRecordBlock& root) {
  std::optional<std::string> name;
  FindVersionRecordChild(root.children, [&](const VersionRecordBlock& var_file_info) {
    if (!VersionRecordKeyEquals(var_file_info, "VarFileInfo")) return false;
    const auto translation = FindVersionRecordChild(var_file_info.children, [](const VersionRecordBlock& var) {
      return VersionRecordKeyEquals(var, "Translation");
    });
    if (!translation) return false;
    if (translation->value.size() >= 4) {
      const std::span<const std::uint8_t> v = translation->value;
      char text[9];
      // Both 16-bit halves are little-endian, so the high byte is printed first: bytes 0A 04 E4 04
      // give "040A04E4".
      std::snprintf(text, sizeof text, "%02X%02X%02X%02X", v[1], v[0], v[3], v[2]);
      name = text;
    }
    // Ends the search even when the value was under four bytes, which leaves the name unset.
    return true;
  });
  return name;
}

std::vector<VersionRecordBlock> StringTables(const VersionRecordBlock& root) {
  std::vector<VersionRecordBlock> tables;
  FindVersionRecordChild(root.children, [&](const VersionRecordBlock& string_file_info) {
    if (VersionRecordKeyEquals(string_file_info, "StringFileInfo")) {
      FindVersionRecordChild(string_file_info.children, [&](const VersionRecordBlock& table) {
        tables.push_back(table);
        // False keeps the visit going, so all tables are gathered in record order.
        return false;
      });
    }
    return false;
  });
  return tables;
}

// The result points into `tables` and is valid only while that vector lives unchanged.
const VersionRecordBlock* ChooseTable(const std::vector<VersionRecordBlock>& tables,
                                      const std::optional<std::string>& preferred) {
  if (tables.empty()) return nullptr;
  if (preferred) {
    for (auto table = tables.rbegin(); table != tables.rend(); ++table) {
      if (VersionRecordKeyEquals(*table, *preferred)) return &*table;
    }
  }
  return &tables.front();
}

}  // namespace

std::string FindVersionValue(std::span<const std::uint8_t> record, std::string_view key) {
  // An empty key would otherwise match an entry whose own key is empty.
  if (key.empty()) return {};
  const std::optional<VersionRecordBlock> root = ReadVersionRecordBlock(record);
  if (!root) return {};
  const std::vector<VersionRecordBlock> tables = StringTables(*root);
  const VersionRecordBlock* table = ChooseTable(tables, PreferredTableName(*root));
  if (table == nullptr) return {};
  const auto entry = FindVersionRecordChild(
      table->children, [&](const VersionRecordBlock& string) { return VersionRecordKeyEquals(string, key); });
  return entry ? Utf16LeToUtf8(entry->value) : std::string();
}
