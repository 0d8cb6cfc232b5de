#include "app/lifecycle/cache_folder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A profile-like tree of 100 000 small files: 10 folders of 10 folders of 1000 files.
void BuildTree(const fs::path& top) {
  for (int outer = 0; outer < 10; ++outer) {
    for (int inner = 0; inner < 10; ++inner) {
      const fs::path folder = top / ("folder" + std::to_string(outer)) / ("folder" + std::to_string(inner));
      fs::create_directories(folder);
      for (int file = 0; file < 1000; ++file) std::ofstream(folder / ("file" + std::to_string(file))) << "small";
    }
  }
}

template <typename Wipe>
double SecondsToWipe(const fs::path& top, Wipe wipe) {
  BuildTree(top);
  const auto start = std::chrono::steady_clock::now();
  wipe();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The program's wipe of the tree (the reported time) beside `rm -rf` of the same tree, built
// afresh before each; "ratio_to_rm_rf" is the program's total time over rm's.
void WipeTreeBesideRmRf(benchmark::State& state) {
  const fs::path top = fs::temp_directory_path() / "quelvo-wipe-benchmark";
  const std::string rmRf = "rm -rf '" + top.string() + "'";
  fs::remove_all(top);
  double ours = 0, theirs = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    double wipe = 0, rm = 0;
    // Alternated, so that neither always runs on the warmer file system.
    if (oursFirst) wipe = SecondsToWipe(top, [&] { DeleteDirectoryTree(top.string()); });
    rm = SecondsToWipe(top, [&] { benchmark::DoNotOptimize(std::system(rmRf.c_str())); });
    if (!oursFirst) wipe = SecondsToWipe(top, [&] { DeleteDirectoryTree(top.string()); });
    oursFirst = !oursFirst;
    if (fs::exists(top)) {
      state.SkipWithError("the tree was not wiped");
      break;
    }
    state.SetIterationTime(wipe);
    ours += wipe;
    theirs += rm;
  }
  state.counters["rm_rf_seconds"] = benchmark::Counter(theirs, benchmark::Counter::kAvgIterations);
  state.counters["ratio_to_rm_rf"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(WipeTreeBesideRmRf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
