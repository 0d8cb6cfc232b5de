/*
 * Checks three text helpers: one tells whether a published version is newer than the local one,
 * one trims a version text, and one turns a JSON value into plain text. The comparison and JSON
 * checks are tables whose rows each run as a separate test. The tables meet at null: the JSON side
 * passes it on as text, and the comparison side expects that text to be unreadable.
 */
#include "app/update/script_result.h"
#include "app/update/version_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ComparisonCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  std::string local;
  std::string published;
  UpdateComparison expected;
};

// GoogleTest finds this by argument-dependent lookup; without it, the struct would be printed as
// raw bytes.
void PrintTo(const ComparisonCase& c, std::ostream* out) { *out << c.name; }

class VersionComparison : public testing::TestWithParam<ComparisonCase> {};

TEST_P(VersionComparison, TellsWhetherThePublishedVersionIsNewer) {
  const ComparisonCase& c = GetParam();
  EXPECT_EQ(CompareVersionTexts(c.local, c.published), c.expected);
}

using enum UpdateComparison;

INSTANTIATE_TEST_SUITE_P(
    Texts, VersionComparison,
    testing::Values(
        ComparisonCase{"NextBuild", "1.0.2.3", "1.0.2.4", NewerVersion},
        ComparisonCase{"SameVersion", "1.0.2.3", "1.0.2.3", UpToDate},
        ComparisonCase{"OlderPublished", "1.0.2.3", "1.0.2.2", UpToDate},
        ComparisonCase{"TwoDigitPartIsNewer", "1.0.2.3", "1.0.2.10", NewerVersion},
        ComparisonCase{"TwoDigitPartLocallyIsNotOlder", "1.0.2.10", "1.0.2.9", UpToDate},
        ComparisonCase{"NewerMajor", "1.0.2.3", "2", NewerVersion},
        ComparisonCase{"ExtraPartIsNewer", "1.0.2.3", "1.0.2.3.1", NewerVersion},
        ComparisonCase{"MissingPartsCountAsZero", "1.0.2.3", "1.0.2.3.0.0", UpToDate},
        ComparisonCase{"ShorterPublishedIsOlder", "1.0.2.3", "1.0.2", UpToDate},
        ComparisonCase{"LeadingZerosDoNotCount", "1.0.2.3", "1.0.2.0003", UpToDate},
        ComparisonCase{"LeadingZerosDoNotMakeItNewer", "1.0.2.3", "01.00.02.004", NewerVersion},
        ComparisonCase{"NumbersBeyondAnyIntegerType", "1.0.2.99999999999999999999999",
                       "1.0.2.100000000000000000000000", NewerVersion},
        ComparisonCase{"HugeEqualNumbers", "1.18446744073709551616", "1.18446744073709551616", UpToDate},
        ComparisonCase{"BlanksAroundAreTrimmed", "1.0.2.3", " \t1.0.2.4\r\n", NewerVersion},
        ComparisonCase{"LineBreakAfterTheSameVersion", "1.0.2.3", "1.0.2.3\n", UpToDate},
        ComparisonCase{"LocalTextIsTrimmedToo", " 1.0.2.3 ", "1.0.2.3", UpToDate},
        ComparisonCase{"ErrorTextIsNoVersion", "1.0.2.3", "Error al leer el archivo", Unreadable},
        ComparisonCase{"JsonNullIsNoVersion", "1.0.2.3", "null", Unreadable},
        ComparisonCase{"ErrorPageIsNoVersion", "1.0.2.3", "Not Found\n\nThe file is not here.", Unreadable},
        ComparisonCase{"EmptyIsNoVersion", "1.0.2.3", "", Unreadable},
        ComparisonCase{"BlankIsNoVersion", "1.0.2.3", " \n", Unreadable},
        ComparisonCase{"EscapedLineBreakIsNoVersion", "1.0.2.3", "1.0.2.3\\n", Unreadable},
        ComparisonCase{"TrailingDotIsNoVersion", "1.0.2.3", "1.0.2.4.", Unreadable},
        ComparisonCase{"EmptyPartIsNoVersion", "1.0.2.3", "1..2.4", Unreadable},
        ComparisonCase{"LeadingDotIsNoVersion", "1.0.2.3", ".1.0.2.4", Unreadable},
        ComparisonCase{"SignIsNoVersion", "1.0.2.3", "+1.0.2.4", Unreadable},
        ComparisonCase{"LetterSuffixIsNoVersion", "1.0.2.3", "1.0.2.4b", Unreadable},
        ComparisonCase{"InnerBlankIsNoVersion", "1.0.2.3", "1.0. 2.4", Unreadable},
        ComparisonCase{"ArabicIndicDigitsAreNoVersion", "1.0.2.3", "\xd9\xa1.0.2.4", Unreadable},
        // A local text that is no version is compared byte by byte, as unsigned bytes.
        ComparisonCase{"LocalNoVersionOrdersBytes", "1.0.2.3-beta", "1.0.2.4", NewerVersion},
        ComparisonCase{"LocalNoVersionLeadingPart", "1.0.2.3-beta", "1.0.2.3", UpToDate},
        ComparisonCase{"LocalHighBytesOrderLast", "\xc3\xa9", "9", UpToDate}),
    [](const testing::TestParamInfo<ComparisonCase>& info) { return std::string(info.param.name); });

TEST(VersionTrimming, TakesOnlyBlanksAndControlCharactersAtBothEnds) {
  // From the end only the line feed goes: 0x7F is not trimmed, so it also shields the blank before
  // it. The blank inside the version stays too.
  EXPECT_EQ(TrimVersionText("\x01\x1f 1.0 2\x20\x7f\n"), "1.0 2\x20\x7f");
  // The literal is split because a hex escape takes every hex digit that follows, and would
  // swallow the 1.
  EXPECT_EQ(TrimVersionText("\xc2\xa0" "1.0"), "\xc2\xa0" "1.0") << "a no-break space is not trimmed";
  EXPECT_EQ(TrimVersionText(" \t\r\n"), "");
}

struct ResultCase {
  const char* name;
  std::string json;
  std::string text;
};

void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }

class ScriptResult : public testing::TestWithParam<ResultCase> {};

TEST_P(ScriptResult, IsTheTextTheJsonValueStandsFor) { EXPECT_EQ(ScriptResultText(GetParam().json), GetParam().text); }

// Only one complete, valid JSON string is unquoted and unescaped; other input comes back
// unchanged, quotes included. The pair d83d, de00 gives 0x10000 + 0x3D * 0x400 + 0x200 - 0x200 =
// 0x1F400 + 0x200 = U+1F600, four UTF-8 bytes, while a lone half becomes U+FFFD and the text after
// it is kept. The NUL row passes its length, since std::string would otherwise stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Results, ScriptResult,
    testing::Values(
        ResultCase{"PlainString", R"("1.0.2.4")", "1.0.2.4"},
        ResultCase{"TrailingLineBreak", R"("1.0.2.4\n")", "1.0.2.4\n"},
        ResultCase{"EmptyString", R"("")", ""},
        ResultCase{"EveryShortEscape", R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        ResultCase{"UnicodeEscapes", R"("\u0041\u00e9\u20AC")", "A\xc3\xa9\xe2\x82\xac"},
        ResultCase{"NulEscape", R"("a\u0000b")", std::string("a\0b", 3)},
        ResultCase{"SurrogatePair", R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
        ResultCase{"LoneHighSurrogate", R"("\ud83dx")", "\xef\xbf\xbdx"},
        ResultCase{"HighSurrogateBeforeAnotherEscape", R"("\ud83d\n")", "\xef\xbf\xbd\n"},
        ResultCase{"LoneLowSurrogate", R"("\ude00")", "\xef\xbf\xbd"},
        ResultCase{"RawUtf8KeptAsIs", "\"versi\xc3\xb3n\"", "versi\xc3\xb3n"},
        ResultCase{"Null", "null", "null"},
        ResultCase{"Number", "12", "12"},
        ResultCase{"Object", R"({"a":"b"})", R"({"a":"b"})"},
        ResultCase{"ArrayOfStrings", R"(["a","b"])", R"(["a","b"])"},
        ResultCase{"OneQuote", "\"", "\""},
        ResultCase{"OpeningQuoteOnly", "\"1.0.2.4", "\"1.0.2.4"},
        ResultCase{"TwoStringsAreNoString", R"("a","b")", R"("a","b")"},
        ResultCase{"EscapedClosingQuote", R"("a\")", R"("a\")"},
        ResultCase{"UnknownEscape", R"("\x41")", R"("\x41")"},
        ResultCase{"ShortUnicodeEscape", R"("\u12")", R"("\u12")"},
        ResultCase{"RawControlCharacter", "\"a\nb\"", "\"a\nb\""}),
    [](const testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

}  // namespace
