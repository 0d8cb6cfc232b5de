#include "app/update/version_text.h"

#include <algorithm>
#include <compare>
#include <cstddef>

namespace {

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The next dot-separated number of `version` from `position`, "0" once it has run out, without
// its leading zeros, so that numbers of any length compare by their length first.
std::string_view NextNumber(std::string_view version, std::size_t& position) {
  if (position >= version.size()) return {};
  const std::size_t dot = std::min(version.find('.', position), version.size());
  std::string_view number = version.substr(position, dot - position);
  position = dot + 1;
  const std::size_t firstSignificant = number.find_first_not_of('0');
  return firstSignificant == std::string_view::npos ? std::string_view() : number.substr(firstSignificant);
}

// Negative, zero or positive as `a` is an older, the same or a newer version than `b`.
int CompareVersions(std::string_view a, std::string_view b) {
  std::size_t inA = 0;
  std::size_t inB = 0;
  while (inA < a.size() || inB < b.size()) {
    const std::string_view numberA = NextNumber(a, inA);
    const std::string_view numberB = NextNumber(b, inB);
    if (numberA.size() != numberB.size()) return numberA.size() < numberB.size() ? -1 : 1;
    if (const int order = numberA.compare(numberB); order != 0) return order;
  }
  return 0;
}

// As unsigned bytes, a leading part ordering first.
int CompareBytes(std::string_view a, std::string_view b) {
  const auto order = std::lexicographical_compare_three_way(
      a.begin(), a.end(), b.begin(), b.end(),
      [](char x, char y) { return static_cast<unsigned char>(x) <=> static_cast<unsigned char>(y); });
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

std::string_view TrimVersionText(std::string_view text) {
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  return text;
}

bool IsWellFormedVersion(std::string_view text) {
  if (text.empty()) return false;
  bool digitSinceDot = false;
  for (const char c : text) {
    if (IsDigit(c)) {
      digitSinceDot = true;
    } else if (c == '.' && digitSinceDot) {
      digitSinceDot = false;
    } else {
      return false;
    }
  }
  return digitSinceDot;
}

UpdateComparison CompareVersionTexts(std::string_view local, std::string_view published) {
  local = TrimVersionText(local);
  published = TrimVersionText(published);
  if (!IsWellFormedVersion(published)) return UpdateComparison::Unreadable;
  const int order = IsWellFormedVersion(local) ? CompareVersions(local, published) : CompareBytes(local, published);
  return order < 0 ? UpdateComparison::NewerVersion : UpdateComparison::UpToDate;
}
