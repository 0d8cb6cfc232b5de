#include "sha256sum.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace {

struct ClosePipe {
  void operator()(FILE* pipe) const { ::pclose(pipe); }
};

}  // namespace

std::string Sha256sumOf(const std::filesystem::path& file) {
  const std::unique_ptr<FILE, ClosePipe> pipe(::popen(("sha256sum -- '" + file.string() + "'").c_str(), "r"));
  if (!pipe) return {};
  char digest[65] = {};
  if (std::fread(digest, 1, 64, pipe.get()) != 64) return {};
  std::string text(digest, 64);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}
