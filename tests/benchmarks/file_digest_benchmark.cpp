#include "app/fingerprint/file_sha256.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kFileMiB = 256;

void WriteFile(const fs::path& path) {
  std::mt19937_64 generator(256);
  std::vector<std::uint64_t> chunk(kMiB / sizeof(std::uint64_t));
  std::ofstream out(path, std::ios::binary);
  for (std::size_t written = 0; written < kFileMiB; ++written) {
    for (auto& word : chunk) word = generator();
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(kMiB));
  }
}

struct ClosePipe {
  void operator()(FILE* pipe) const { ::pclose(pipe); }
};

// The digest as `openssl dgst -sha256` prints it, upper-cased.
std::string OpensslDigest(const fs::path& file) {
  const std::unique_ptr<FILE, ClosePipe> pipe(::popen(("openssl dgst -sha256 -r '" + file.string() + "'").c_str(), "r"));
  char digest[65] = {};
  if (!pipe || std::fread(digest, 1, 64, pipe.get()) != 64) return {};
  std::string text(digest, 64);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

template <typename Hash>
double SecondsToHash(Hash hash, std::string& digest) {
  const auto start = std::chrono::steady_clock::now();
  digest = hash();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The program's fingerprint of a 256 MiB file (the reported time) beside `openssl dgst -sha256`
// of the same file, which stays in the page cache; "ratio_to_openssl" is the program's total time
// over openssl's (whose time includes starting the openssl process, a few milliseconds).
void HashFileBesideOpensslDgst(benchmark::State& state) {
  const fs::path file = fs::temp_directory_path() / "quelvo-digest-benchmark.bin";
  WriteFile(file);
  const auto ours = [&] { return GetFileSHA256(file.string()).Digest; };
  const auto openssl = [&] { return OpensslDigest(file); };
  std::string warm;
  SecondsToHash(ours, warm);

  double oursTotal = 0, opensslTotal = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    std::string ourDigest, theirDigest;
    double mine = 0, theirs = 0;
    // Alternated, so that neither always runs on the warmer cache.
    if (oursFirst) mine = SecondsToHash(ours, ourDigest);
    theirs = SecondsToHash(openssl, theirDigest);
    if (!oursFirst) mine = SecondsToHash(ours, ourDigest);
    oursFirst = !oursFirst;
    if (ourDigest.size() != 64 || ourDigest != theirDigest) {
      state.SkipWithError("the digests differ");
      break;
    }
    state.SetIterationTime(mine);
    oursTotal += mine;
    opensslTotal += theirs;
  }
  fs::remove(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileMiB * kMiB));
  state.counters["openssl_seconds"] = benchmark::Counter(opensslTotal, benchmark::Counter::kAvgIterations);
  state.counters["ratio_to_openssl"] = opensslTotal > 0 ? oursTotal / opensslTotal : 0;
}
BENCHMARK(HashFileBesideOpensslDgst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
