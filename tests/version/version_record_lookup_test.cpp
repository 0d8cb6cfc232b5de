// Looking values up in version records made by our own writer: the program's
// generated record and small records that exercise the table choice.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "program_version_record.h"
#include "app/version/version_record.h"
#include "tools/version_record/version_record_builder.h"

namespace {

using Record = std::vector<std::uint8_t>;

// The file version doubles as a label: looking it up tells which table the lookup chose.
VersionStringTable Table(std::string name, std::string file_version) {
  return {std::move(name), {{"CompanyName", "Tarnwell"}, {"FileVersion", std::move(file_version)}}};
}

// Tables and translations are added in the order given, which the cases rely on when they expect
// the first or last one to win.
Record Build(std::vector<VersionStringTable> tables, std::vector<VersionTranslation> translations) {
  VersionRecordBuilder builder;
  for (auto& table : tables) builder.AddStringTable(std::move(table));
  for (const auto& translation : translations) builder.AddTranslation(translation);
  return builder.Build();
}

// The two numbers, written as four hex digits each, form the name of the table they point to:
// 0x040A and 0x04E4 give 040A04E4. The German one matches no table in these cases.
constexpr VersionTranslation kSpanish{0x040A, 0x04E4};
constexpr VersionTranslation kEnglish{0x0409, 0x04B0};
constexpr VersionTranslation kGerman{0x0407, 0x04E4};

struct LookupCase {
  const char* name;
  // A function rather than a finished record, so the file is read or the record built when the
  // test runs, not while the table is set up. The lambdas must capture nothing to convert to this
  // pointer.
  Record (*record)();
  const char* key;
  // Empty both for a key that is missing and for one whose value is empty; the lookup result does
  // not tell them apart.
  std::string expected;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class VersionValueLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(VersionValueLookup, FindsTheExpectedValue) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(FindVersionValue(c.record(), c.key), c.expected);
}

// The cases fix how a table is chosen: the first translation names it, ignoring the case of hex
// letters; among tables of the same name the last wins; if none matches or there is no
// translation, the first table is used. Keys must match in full but in either case.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionValueLookup,
    testing::Values(
        LookupCase{"ProgramFileVersion", ReadProgramVersionRecord, "FileVersion", "1.0.2.3"},
        LookupCase{"ProgramCopyright", ReadProgramVersionRecord, "LegalCopyright", kProgramCopyright},
        LookupCase{"ProgramOriginalFilename", ReadProgramVersionRecord, "OriginalFilename", "Quelvo Player.exe"},
        LookupCase{"KeyCaseIgnored", ReadProgramVersionRecord, "lEGALcOPYRIGHT", kProgramCopyright},
        LookupCase{"MissingKey", ReadProgramVersionRecord, "PrivateBuild", ""},
        LookupCase{"EmptyKey", ReadProgramVersionRecord, "", ""},
        LookupCase{"KeyPrefixIsNoMatch", ReadProgramVersionRecord, "FileVersio", ""},
        LookupCase{"LowerCaseTableNameChosen",
                   [] { return Build({Table("040904b0", "english"), Table("040a04e4", "spanish")}, {kSpanish}); },
                   "FileVersion", "spanish"},
        LookupCase{"TranslationNamesSecondTable",
                   [] { return Build({Table("040904B0", "english"), Table("040A04E4", "spanish")}, {kSpanish}); },
                   "FileVersion", "spanish"},
        LookupCase{"OnlyFirstTranslationCounts",
                   [] {
                     // The Spanish table exists and has a translation, but English is listed first
                     // and decides alone.
                     return Build({Table("040904B0", "english"), Table("040A04E4", "spanish")}, {kEnglish, kSpanish});
                   },
                   "FileVersion", "english"},
        LookupCase{"LastOfSameNamedTablesWins",
                   [] { return Build({Table("040A04E4", "older"), Table("040A04E4", "newer")}, {kSpanish}); },
                   "FileVersion", "newer"},
        LookupCase{"TranslationNamingNeitherTakesFirst",
                   [] { return Build({Table("040904B0", "english"), Table("040A04E4", "spanish")}, {kGerman}); },
                   "FileVersion", "english"},
        LookupCase{"NoTranslationTakesFirst",
                   [] { return Build({Table("040A04E4", "spanish"), Table("040904B0", "english")}, {}); },
                   "FileVersion", "spanish"},
        LookupCase{"NoStringTables", [] { return Build({}, {kSpanish}); }, "FileVersion", ""},
        LookupCase{"EmptyValue",
                   [] { return Build({{"040A04E4", {{"Comments", ""}, {"FileVersion", "1"}}}}, {kSpanish}); },
                   "Comments", ""},
        LookupCase{"ValueAfterEmptyValue",
                   [] { return Build({{"040A04E4", {{"Comments", ""}, {"FileVersion", "1"}}}}, {kSpanish}); },
                   "FileVersion", "1"},
        LookupCase{"TextOutsideTheBasicPlane",
                   [] { return Build({{"040A04E4", {{"Comments", "notas \xF0\x9F\x8E\xB5 y \xE2\x82\xAC"}}}}, {}); },
                   "Comments", "notas \xF0\x9F\x8E\xB5 y \xE2\x82\xAC"}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(Utf16LeToUtf8, ReplacesUnpairedSurrogatesAndStopsAtNul) {
  // Little-endian units: a, 0xD800, b, 0xDC00, NUL, c, and one odd byte. The b parts the two
  // surrogates, so each is replaced by itself; the NUL ends the text before c and the odd byte.
  const std::vector<std::uint8_t> text = {'a', 0, 0x00, 0xD8, 'b', 0, 0x00, 0xDC, 0, 0, 'c', 0, 'd'};
  // The literal is split before b, which is a hex digit and would otherwise join the escape.
  EXPECT_EQ(Utf16LeToUtf8(text), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

}  // namespace
