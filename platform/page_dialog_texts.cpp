/*
 * Prepares the caption and text of a page's dialogs, and counts the dialogs that follow closely on
 * one another.
 */
#include "platform/page_dialog_texts.h"

namespace platform {
namespace {

// The length of the UTF-8 sequence that starts with `lead`; 0 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms, and lead bytes above 0xF4 would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool Continues(std::string_view text, std::size_t at, std::size_t length) {
  if (at + length > text.size()) return false;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
  return true;
}

}  // namespace

std::string PageDialogCaption(std::string_view host) {
  if (host.empty()) return "Esta página dice";
  return std::string(host) + " dice";
}

std::string CutPageText(std::string_view text, std::size_t limit) {
  std::string cut;
  std::size_t characters = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    // Tested only while text remains: with a limit of 3, "abc" stays whole and "abcd" becomes
    // "abc…", the ellipsis coming on top of the limit.
    if (characters == limit) {
      cut += "…";
      return cut;
    }
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
    // One byte is replaced at a time, each counting as a character, so reading resumes at the very
    // next byte.
    if (length == 0 || !Continues(text, at, length)) {
      cut += "\xEF\xBF\xBD";  // U+FFFD
      ++at;
    } else {
      cut.append(text.substr(at, length));
      at += length;
    }
    ++characters;
  }
  return cut;
}

bool DialogRow::Comes(std::chrono::steady_clock::time_point now) {
  // After an answer at 10 s, a dialog at 13 s still follows; any later one starts again at 1.
  const bool follows = anyBefore_ && now - last_ <= kSuccessiveDialogGap;
  inRow_ = follows ? inRow_ + 1 : 1;
  anyBefore_ = true;
  last_ = now;
  return inRow_ >= 3;
}

}  // namespace platform
