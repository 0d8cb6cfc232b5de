/*
 * Checks the texts and the pacing of dialogs that a web page opens: the caption naming the site,
 * the cutting of page text to a number of characters, and the offer to stop a page that opens one
 * dialog after another. The row of dialogs is driven by time points passed in, so the tests never
 * sleep. Comes and Answered alternate, since the pause is measured from an answer to the next
 * dialog.
 */
#include "platform/page_dialog_texts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using platform::CutPageText;
using platform::DialogRow;
using platform::PageDialogCaption;

TEST(PageDialogCaption, NamesTheSiteNotThePage) {
  EXPECT_EQ(PageDialogCaption("localhost"), "localhost dice");
  EXPECT_EQ(PageDialogCaption("quelvo.example"), "quelvo.example dice");
  EXPECT_EQ(PageDialogCaption(""), "Esta página dice");
}

struct CutCase {
  const char* name;
  std::string text;
  std::size_t limit;
  std::string cut;
};

void PrintTo(const CutCase& cutCase, std::ostream* out) { *out << cutCase.name; }

class PageTextCut : public testing::TestWithParam<CutCase> {};

TEST_P(PageTextCut, KeepsWholeCharactersAndSaysWhereItCut) {
  const CutCase& c = GetParam();
  EXPECT_EQ(CutPageText(c.text, c.limit), c.cut);
}

// The ellipsis comes on top of the limit: 5 of "abcdefgh" gives five letters and "…". Bytes that
// are not valid UTF-8 become U+FFFD one by one, so the two bytes of the truncated sequence give
// two marks, while the "(" after a lone \xC3 is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageTextCut,
    testing::Values(CutCase{"ShortTextWhole", "¿Borrar la lista?", 100, "¿Borrar la lista?"},
                    CutCase{"ExactlyTheLimit", "abcde", 5, "abcde"},
                    CutCase{"LongTextCutWithEllipsis", "abcdefgh", 5, "abcde…"},
                    // Counted in characters: "ñ" is two bytes, and is never split.
                    CutCase{"CharactersNotBytes", "ññññññ", 3, "ñññ…"},
                    CutCase{"FourByteCharacters", "😀😀😀", 2, "😀😀…"},
                    CutCase{"BrokenBytesReplaced", "a\xC3(b\xFF", 10, "a\xEF\xBF\xBD(b\xEF\xBF\xBD"},
                    CutCase{"TruncatedSequenceAtTheEnd", "ab\xE2\x82", 10, "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
                    CutCase{"Empty", "", 10, ""}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(DialogRow, OffersToStopFromTheThirdDialogInARow) {
  DialogRow row;
  const auto start = std::chrono::steady_clock::time_point{} + 1h;
  EXPECT_FALSE(row.Comes(start));
  row.Answered(start + 10s);  // however long the user took
  EXPECT_FALSE(row.Comes(start + 10s + 100ms));
  row.Answered(start + 20s);
  // The third dialog, 2 s after the second answer. The 10 s each answer took do not break the row.
  EXPECT_TRUE(row.Comes(start + 20s + 2s));
  row.Answered(start + 30s);
  EXPECT_TRUE(row.Comes(start + 30s + 1ms));
}

TEST(DialogRow, APauseOrThePageGoingStartsANewRow) {
  DialogRow row;
  const auto start = std::chrono::steady_clock::time_point{} + 1h;
  row.Comes(start);
  row.Answered(start + 1s);
  row.Comes(start + 1s);
  row.Answered(start + 2s);
  // Would be the third in the row, but comes 1 ms past the allowed gap and so counts as the first
  // of a new one.
  EXPECT_FALSE(row.Comes(start + 2s + DialogRow::kSuccessiveDialogGap + 1ms)) << "after a pause";
  row.Answered(start + 20s);
  row.Comes(start + 20s);
  row.Answered(start + 21s);
  // The next dialog would again be a third, with no pause before it, so only this call can make
  // the answer false.
  row.Forget();
  EXPECT_FALSE(row.Comes(start + 21s)) << "after the page went";
}

}  // namespace
