/*
 * Keeps the 64 hex digits that start sha256sum's output line, upper-cased; a shorter line gives an
 * empty string.
 */
#include "sha256sum.h"

#include "child_output.h"

#include <algorithm>
#include <cctype>

std::string Sha256sumOf(const std::filesystem::path& file) {
  std::string text = FirstLineOf("sha256sum -- '" + file.string() + "'");
  if (text.size() < 64) return {};
  text.resize(64);
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}
