#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The caption of a page's own dialogs (alert, confirm, prompt): the site that shows them, never a
// text of the page's choosing ("localhost dice"). A page without a host (a local document, a page
// written by a script) is "Esta página dice".
std::string PageDialogCaption(std::string_view host);

// `text` cut to at most `limit` characters (UTF-8 code points, never split), ending in "…" when
// cut; a text with broken UTF-8 has its broken bytes replaced first.
std::string CutPageText(std::string_view text, std::size_t limit);

// How much of a page's message its dialog shows, and how much of it screen readers may read.
inline constexpr std::size_t kShownPageTextLength = 1000;
inline constexpr std::size_t kReadPageTextLength = 10000;

// Tells a page that opens dialog after dialog (for(;;) alert(…)): a dialog that comes within
// `kSuccessiveDialogGap` of the end of the one before it follows it; from the third dialog in such a
// row the user is offered to stop the page's dialogs.
class DialogRow {
 public:
  static constexpr std::chrono::milliseconds kSuccessiveDialogGap{3000};

  // A dialog comes at `now`; true when it offers to stop the page's dialogs.
  bool Comes(std::chrono::steady_clock::time_point now);
  // The dialog shown last has been answered (or answered itself) at `now`.
  void Answered(std::chrono::steady_clock::time_point now) { last_ = now; }
  // The page has gone: the next dialog starts a new row.
  void Forget() { *this = DialogRow(); }

 private:
  // When the last dialog came or was answered, whichever is later.
  std::chrono::steady_clock::time_point last_{};
  bool anyBefore_ = false;
  unsigned inRow_ = 0;
};

}  // namespace platform
