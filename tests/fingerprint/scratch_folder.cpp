/*
 * Ties a uniquely named temporary folder to an object's lifetime, and reads a file's reference
 * digest from a sha256sum child process.
 */
#include "scratch_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quelvo-fingerprint-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::filesystem::filesystem_error("mkdtemp", std::error_code(errno, std::system_category()));
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // With an error_code, a failed removal doesn't throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

namespace {

struct ClosePipe {
  void operator()(FILE* pipe) const { ::pclose(pipe); }
};

}  // namespace

std::string Sha256sumOf(const std::filesystem::path& file) {
  const std::unique_ptr<FILE, ClosePipe> pipe(::popen(("sha256sum -- '" + file.string() + "'").c_str(), "r"));
  if (!pipe) return {};
  char digest[65] = {};
  // sha256sum prints no digest for a missing file, so the short read gives an empty string.
  if (std::fread(digest, 1, 64, pipe.get()) != 64) return {};
  std::string text(digest, 64);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}
