// libFuzzer harness: any bytes given to FindVersionValue as the embedded
// version record must come back as a string, never as a crash, a sanitizer
// report or a hang. Needs no corpus: random bytes rarely spell the UTF-16
// block names, so half the inputs are first turned into a well-formed record
// (built from the input's own bytes) and then damaged, which brings the table
// choice and the string lookup within the fuzzer's reach.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/version/version_record.h"
#include "tools/version_record/version_record_builder.h"

namespace {

constexpr std::string_view kKeys[] = {"FileVersion", "LegalCopyright", "productversion", ""};

void LookUp(std::span<const std::uint8_t> record) {
  for (const std::string_view key : kKeys) {
    const std::string value = FindVersionValue(record, key);
    // At most three UTF-8 bytes for every two bytes of the record.
    if (value.size() > record.size() * 2) __builtin_trap();
  }
}

std::string Pick(FuzzedDataProvider& input, std::initializer_list<const char*> usual) {
  const std::size_t choice = input.ConsumeIntegralInRange<std::size_t>(0, usual.size());
  if (choice == usual.size()) return input.ConsumeRandomLengthString(24);
  return *(usual.begin() + choice);
}

std::vector<std::uint8_t> BuildRecord(FuzzedDataProvider& input) {
  VersionRecordBuilder builder;
  const int tables = input.ConsumeIntegralInRange(0, 3);
  for (int t = 0; t < tables; ++t) {
    VersionStringTable table{Pick(input, {"040A04E4", "040a04e4", "040904B0"}), {}};
    const int entries = input.ConsumeIntegralInRange(0, 4);
    for (int e = 0; e < entries; ++e) {
      table.entries.push_back({Pick(input, {"FileVersion", "LegalCopyright", "ProductVersion"}),
                               input.ConsumeRandomLengthString(40)});
    }
    builder.AddStringTable(std::move(table));
  }
  const int translations = input.ConsumeIntegralInRange(0, 2);
  for (int t = 0; t < translations; ++t) {
    builder.AddTranslation({input.ConsumeIntegral<std::uint16_t>(), input.ConsumeIntegral<std::uint16_t>()});
  }
  return builder.Build();
}

void Damage(FuzzedDataProvider& input, std::vector<std::uint8_t>& record) {
  const int changes = input.ConsumeIntegralInRange(0, 4);
  for (int c = 0; c < changes && !record.empty(); ++c) {
    const std::size_t at = input.ConsumeIntegralInRange<std::size_t>(0, record.size() - 1);
    switch (input.ConsumeIntegralInRange(0, 2)) {
      case 0:
        record.resize(at);
        break;
      case 1:
        record[at] = input.ConsumeIntegral<std::uint8_t>();
        break;
      default:
        record.insert(record.begin() + static_cast<std::ptrdiff_t>(at), input.ConsumeIntegral<std::uint8_t>());
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  if (!input.ConsumeBool()) {
    const std::vector<std::uint8_t> raw = input.ConsumeRemainingBytes<std::uint8_t>();
    LookUp(raw);
    return 0;
  }
  std::vector<std::uint8_t> record;
  try {
    record = BuildRecord(input);
  } catch (const std::exception&) {
    return 0;  // the fuzzer's strings were not valid UTF-8
  }
  Damage(input, record);
  // Copy to a buffer of exactly the record's size so over-reads are caught.
  const std::vector<std::uint8_t> exact(record.begin(), record.end());
  LookUp(exact);
  return 0;
}
