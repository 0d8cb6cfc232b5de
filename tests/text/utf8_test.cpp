/*
 * Checks the UTF-8 writer, the UTF-8 validator and the UTF-16 surrogate helpers at the edges of
 * their ranges. The encoding cases run through one parameterized test, which feeds what the writer
 * produced to the validator, so the two are also checked against each other. Malformed input and
 * surrogates have plain tests of their own.
 */
#include "app/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EncodingCase {
  const char* name;
  char32_t codePoint;
  std::string utf8;
};

void PrintTo(const EncodingCase& encodingCase, std::ostream* out) { *out << encodingCase.name; }

class Utf8Encoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(Utf8Encoding, WritesEachCodePointInItsShortestFormWhichReadsAsValid) {
  const EncodingCase& c = GetParam();
  // The text already there must survive, which shows that the function appends rather than
  // assigns.
  std::string out = "x";
  AppendUtf8(out, c.codePoint);
  EXPECT_EQ(out, "x" + c.utf8);
  EXPECT_TRUE(IsValidUtf8(out));
}

// The cases sit on both sides of each change of length: 0x7F takes one byte and 0x80 two, 0x800
// three, 0x10000 four. Nul is built with a count because a plain literal would end before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Encoding,
    testing::Values(EncodingCase{"Nul", 0x0, std::string(1, '\0')}, EncodingCase{"Ascii", 0x41, "A"},
                    EncodingCase{"LastOneByte", 0x7F, "\x7F"}, EncodingCase{"FirstTwoBytes", 0x80, "\xC2\x80"},
                    EncodingCase{"Accent", 0xF3, "\xC3\xB3"}, EncodingCase{"FirstThreeBytes", 0x800, "\xE0\xA0\x80"},
                    EncodingCase{"Euro", 0x20AC, "\xE2\x82\xAC"},
                    EncodingCase{"Replacement", kReplacementCharacter, "\xEF\xBF\xBD"},
                    EncodingCase{"FirstFourBytes", 0x10000, "\xF0\x90\x80\x80"},
                    EncodingCase{"LastCodePoint", 0x10FFFF, "\xF4\x8F\xBF\xBF"}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// Covers a stray or missing continuation byte, overlong forms (C0 AF would be 0x2F in two bytes),
// encoded surrogates (ED A0 80 is 0xD800) and values above 0x10FFFF (F4 90 80 80 is 0x110000).
TEST(Utf8, RefusesWhatIsNotWellFormed) {
  for (const std::string& text : {std::string("\x80"), std::string("a\xC3"), std::string("\xC0\xAF"),
                                  std::string("\xC1\xBF"), std::string("\xE0\x80\xAF"), std::string("\xED\xA0\x80"),
                                  std::string("\xED\xBF\xBF"), std::string("\xF0\x80\x80\xAF"),
                                  std::string("\xF4\x90\x80\x80"), std::string("\xF5\x80\x80\x80"),
                                  std::string("\xC3\x28"), std::string("\xFF")})
    EXPECT_FALSE(IsValidUtf8(text)) << testing::PrintToString(text);
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("/home/ana/Escritorio/Canción ☃ 😀"));
}

TEST(Utf16Surrogates, APairStandsForOneCodePointBeyondTheBasicPlane) {
  EXPECT_TRUE(IsHighSurrogate(0xD800));
  EXPECT_TRUE(IsHighSurrogate(0xDBFF));
  EXPECT_FALSE(IsHighSurrogate(0xDC00));
  EXPECT_TRUE(IsLowSurrogate(0xDC00));
  EXPECT_TRUE(IsLowSurrogate(0xDFFF));
  EXPECT_FALSE(IsLowSurrogate(0xD7FF));
  EXPECT_FALSE(IsLowSurrogate(0xE000));
  EXPECT_EQ(CodePointOfSurrogates(0xD800, 0xDC00), 0x10000u);
  // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, with 0x3D and 0x200 the offsets from 0xD800 and
  // 0xDC00.
  EXPECT_EQ(CodePointOfSurrogates(0xD83D, 0xDE00), 0x1F600u);
  EXPECT_EQ(CodePointOfSurrogates(0xDBFF, 0xDFFF), 0x10FFFFu);
}

}  // namespace
