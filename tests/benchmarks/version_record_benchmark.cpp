#include "app/program_identity.h"
#include "app/version/read_version_value.h"
#include "app/version/version_record.h"
#include "platform/resources.h"

#include <benchmark/benchmark.h>

namespace {

// What every caller pays: the embedded record looked up and parsed afresh.
void ReadFileVersion(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadVersionValue("FileVersion"));
}
BENCHMARK(ReadFileVersion);

// The parse alone, for the last entry of the table.
void FindFileVersionInRecord(benchmark::State& state) {
  const auto record = platform::LoadResource(ProgramResource("version-record.bin"));
  state.counters["record_bytes"] = static_cast<double>(record.size());
  for (auto _ : state) benchmark::DoNotOptimize(FindVersionValue(record, "FileVersion"));
}
BENCHMARK(FindFileVersionInRecord);

}  // namespace
