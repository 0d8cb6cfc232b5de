// Writes the program's VS_VERSIONINFO record. The build passes every field on
// the command line (from resources/version/VersionInfo.cmake), e.g.
//   quelvo-make-version-record --output version-record.bin
//     --file-version 1.0.2.3 --product-version 1.0.2.3 --file-flags-mask 0x3F
//     --file-flags 0 --file-os 0x00040004 --file-type 1 --file-subtype 0
//     --translation 040A04E4 --string-table 040A04E4 --string Comments=...
// Each --string belongs to the --string-table before it.

#include <charconv>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "version_record_builder.h"

namespace {

// Reads an unsigned number, hexadecimal after a 0x prefix and decimal otherwise, so "0x3F" gives
// 63. The prefix is removed by hand because std::from_chars does not accept it in base 16.
std::uint32_t ParseNumber(std::string_view text, std::uint32_t maximum) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops quietly at the first character it cannot use, so the end position must be
  // compared too: "12a" would otherwise pass as 12. Values too large for 32 bits are reported
  // through `error`.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > maximum) {
    throw std::invalid_argument("bad number \"" + std::string(text) + "\"");
  }
  return value;
}

// "1.0.2.3" -> {0x00010000, 0x00020003}
std::pair<std::uint32_t, std::uint32_t> ParseVersion(std::string_view text) {
  std::uint32_t parts[4] = {};
  for (int i = 0; i < 4; ++i) {
    // The first three parts end at a dot and the last takes all that remains. "1.0.2" fails for
    // want of a third dot, and "1.0.2.3.4" fails because "3.4" is not a number.
    const std::size_t dot = i < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) {
      throw std::invalid_argument("version \"" + std::string(text) + "\" is not a.b.c.d");
    }
    // Each part is limited to 65535 because two parts share one 32-bit word; a larger one would
    // spill into its neighbour. An empty part, as in "1..2.3", is rejected by ParseNumber.
    parts[i] = ParseNumber(text.substr(0, dot), std::numeric_limits<std::uint16_t>::max());
    text.remove_prefix(i < 3 ? dot + 1 : dot);
  }
  return {(parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3]};
}

// "040A04E4" -> language 0x040A, code page 0x04E4
VersionTranslation ParseTranslation(std::string_view text) {
  // The exact length guarantees two groups of four digits. The "0x" put before each group makes
  // ParseNumber read it as hexadecimal even when it holds only decimal digits.
  if (text.size() != 8) throw std::invalid_argument("translation \"" + std::string(text) + "\" is not 8 hex digits");
  return {static_cast<std::uint16_t>(ParseNumber("0x" + std::string(text.substr(0, 4)), 0xFFFF)),
          static_cast<std::uint16_t>(ParseNumber("0x" + std::string(text.substr(4)), 0xFFFF))};
}

VersionString ParseString(std::string_view text) {
  // Only the first equals sign separates, so "Comments=a=b" has the value "a=b". An empty value is
  // accepted, an empty key is not.
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    throw std::invalid_argument("string \"" + std::string(text) + "\" is not KEY=VALUE");
  }
  return {std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

struct Request {
  std::string output;
  VersionRecordBuilder builder;
};

// Consumes the arguments as option and value pairs. A repeated scalar option overwrites the
// earlier value, while translations, string tables and strings accumulate in the order given.
Request ParseArguments(const std::vector<std::string_view>& args) {
  Request request;
  // Fields without an option on the command line keep their zero defaults; the two file date words
  // have no option at all.
  FixedFileInfo fixed;
  // Tables are collected here first because the builder takes each one complete, and a later
  // --string still has to be added to the last of them.
  std::vector<VersionStringTable> tables;
  constexpr std::uint32_t kAny = std::numeric_limits<std::uint32_t>::max();
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string_view option = args[i];
    if (i + 1 >= args.size()) throw std::invalid_argument("missing value after " + std::string(option));
    const std::string_view value = args[i + 1];
    if (option == "--output") {
      request.output = value;
    } else if (option == "--file-version") {
      std::tie(fixed.file_version_ms, fixed.file_version_ls) = ParseVersion(value);
    } else if (option == "--product-version") {
      std::tie(fixed.product_version_ms, fixed.product_version_ls) = ParseVersion(value);
    } else if (option == "--file-flags-mask") {
      fixed.file_flags_mask = ParseNumber(value, kAny);
    } else if (option == "--file-flags") {
      fixed.file_flags = ParseNumber(value, kAny);
    } else if (option == "--file-os") {
      fixed.file_os = ParseNumber(value, kAny);
    } else if (option == "--file-type") {
      fixed.file_type = ParseNumber(value, kAny);
    } else if (option == "--file-subtype") {
      fixed.file_subtype = ParseNumber(value, kAny);
    } else if (option == "--translation") {
      request.builder.AddTranslation(ParseTranslation(value));
    } else if (option == "--string-table") {
      tables.push_back({std::string(value), {}});
    } else if (option == "--string") {
      if (tables.empty()) throw std::invalid_argument("--string before any --string-table");
      tables.back().entries.push_back(ParseString(value));
    } else {
      throw std::invalid_argument("unknown option " + std::string(option));
    }
  }
  // This also rejects an --output whose value is empty.
  if (request.output.empty()) throw std::invalid_argument("--output is required");
  request.builder.SetFixedFileInfo(fixed);
  for (VersionStringTable& table : tables) request.builder.AddStringTable(std::move(table));
  return request;
}

}  // namespace

// Returns 0 on success, 1 when the output cannot be written, and 2 when the arguments are bad or
// the record cannot be built.
int main(int argc, char** argv) {
  try {
    const Request request = ParseArguments(std::vector<std::string_view>(argv + 1, argv + argc));
    // The record is built before the output is opened, because opening truncates it: a failed
    // build leaves an existing file as it was.
    const std::vector<std::uint8_t> record = request.builder.Build();
    std::ofstream file(request.output, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    // Closing flushes the buffered bytes, so a late write error shows in the stream state tested
    // next. Left to the destructor, it would go unnoticed.
    file.close();
    if (!file) {
      std::cerr << "quelvo-make-version-record: cannot write " << request.output << '\n';
      return 1;
    }
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "quelvo-make-version-record: " << error.what() << '\n';
    return 2;
  }
}
