/*
 * Checks how a name suggested for a download becomes a new, empty file in the download folder.
 * Table cases run raw suggestions through SafeDownloadFileName and compare both the exact result
 * and the general rules in ExpectPlainVisibleName. Two tests then cover the number added when a
 * name is taken, including a name already at the byte limit. The DownloadFolder tests call
 * ReserveDownloadFile on a real temporary folder and look at what is on disk afterwards: which
 * file was created, what was left untouched and what is reported on failure.
 */
#include "platform/download_file.h"
#include "temporary_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::kMaxDownloadFileNameBytes;
using platform::NumberedDownloadFileName;
using platform::ReserveDownloadFile;
using platform::SafeDownloadFileName;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// Whole UTF-8 characters only: no sequence cut short at the end or anywhere else.
bool IsWholeUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    // Unsigned, so that the masks and the comparison see the byte's value 0 to 255 even where char
    // is signed.
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte's high bits give the sequence length: "ñ" is C3 B1, and C3 & E0 is C0, so two
    // bytes.
    const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    // Also keeps the loop below inside the text: "nombre" followed by E2 82 has 8 bytes, and the
    // lead at 6 asks for 3, up to 9.
    if (at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
    at += length;
  }
  return true;
}

// What every reduced name must be: one plain, visible file name inside the folder.
void ExpectPlainVisibleName(const std::string& name) {
  EXPECT_THAT(name, Not(IsEmpty()));
  EXPECT_LE(name.size(), kMaxDownloadFileNameBytes);
  EXPECT_NE(name.front(), '.') << name;
  EXPECT_EQ(name.find('/'), std::string::npos) << name;
  // Without the cast, a signed char would make every byte of "ñ" negative, below 0x20, and so
  // count it as a control character.
  for (const char c : name) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << name;
  EXPECT_TRUE(IsWholeUtf8(name)) << name;
}

// `text` written `times` times over.
std::string Repeated(std::string_view text, std::size_t times) {
  std::string repeated;
  for (std::size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
// The other two are std::string because a suggestion may contain a NUL.
struct NameCase {
  const char* name;
  std::string suggested;
  std::string expected;
};

// GoogleTest finds this by argument type, so it has to share the namespace of NameCase; failures
// then show the case's name and not its raw bytes.
void PrintTo(const NameCase& nameCase, std::ostream* out) { *out << nameCase.name; }

class SuggestedName : public testing::TestWithParam<NameCase> {};

TEST_P(SuggestedName, ReducesToOnePlainFileName) {
  const std::string reduced = SafeDownloadFileName(GetParam().suggested);
  EXPECT_EQ(reduced, GetParam().expected);
  ExpectPlainVisibleName(reduced);
}

// An unwanted character becomes one "_" however many bytes it takes (U+2028 has three), while
// invalid bytes get one each: ED A0 80 gives "___". Some literals are split because a hex escape
// would swallow a following "b" or "c" as another digit. The NUL case passes its length, 5 + 1 +
// 11 = 17, since a plain literal would stop at the NUL. With a limit of 200, "x" plus "ñ"s and
// ".pdf" holds 195 / 2 = 97 of them, 199 bytes in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SuggestedName,
    testing::Values(
        NameCase{"Plain", "ejemplo.txt", "ejemplo.txt"},
        NameCase{"NonAsciiKept", "canción de año.mp3", "canción de año.mp3"},
        NameCase{"ParentFoldersAndHidden", "../../.bashrc", "bashrc"},
        NameCase{"AbsolutePath", "/etc/passwd", "passwd"},
        NameCase{"BackslashPath", "..\\..\\Windows\\win.ini", "win.ini"},
        NameCase{"TrailingSeparator", "informe/", "informe"},
        NameCase{"ParentFolder", "..", "descarga"},
        NameCase{"CurrentFolder", ".", "descarga"},
        NameCase{"ParentFolderAtTheEnd", "/tmp/..", "descarga"},
        NameCase{"Empty", "", "descarga"},
        NameCase{"OnlyDots", ".....", "descarga"},
        NameCase{"OnlySlashes", "////", "descarga"},
        NameCase{"OnlyBlanks", "   ", "descarga"},
        NameCase{"DotsAndSlashes", "./../.././", "descarga"},
        NameCase{"LineBreaks", "linea\r\nnueva.txt", "linea__nueva.txt"},
        NameCase{"LineBreakThenHidden", "\n.profile", "_.profile"},
        NameCase{"NulCharacter", std::string("antes\0despues.txt", 17), "antes_despues.txt"},
        NameCase{"TerminalEscape", "\x1b[31mrojo.txt", "_[31mrojo.txt"},
        NameCase{"DeleteAndC1Controls", "a\x7f" "b\xc2\x85" "c", "a_b_c"},
        NameCase{"UnicodeLineSeparator", "a\u2028b", "a_b"},
        NameCase{"DirectionOverride", "factura\u202etxt.exe", "factura_txt.exe"},
        NameCase{"InvalidUtf8Byte", "caf\xc3.txt", "caf_.txt"},
        NameCase{"OverlongSlash", "a\xc0\xaf" "b", "a__b"},
        NameCase{"Surrogate", "x\xed\xa0\x80y", "x___y"},
        NameCase{"TruncatedSequenceAtEnd", "nombre\xe2\x82", "nombre__"},
        NameCase{"LeadingAndTrailingBlanks", "  . oculto.txt  ", "oculto.txt"},
        // Long names, shortened to the limit keeping a short extension, never inside a character
        // (two-byte "ñ" after one ASCII byte puts the limit in the middle of one).
        NameCase{"LongNameKeepsItsExtension", Repeated("a", 300) + ".txt",
                 Repeated("a", kMaxDownloadFileNameBytes - 4) + ".txt"},
        NameCase{"LongNameOfTwoByteCharacters", Repeated("ñ", 300) + ".pdf",
                 Repeated("ñ", (kMaxDownloadFileNameBytes - 4) / 2) + ".pdf"},
        NameCase{"LongNameCutBeforeACharacterItCannotHold", "x" + Repeated("ñ", 300) + ".pdf",
                 "x" + Repeated("ñ", (kMaxDownloadFileNameBytes - 5) / 2) + ".pdf"},
        NameCase{"LongNameWithoutExtension", "x" + Repeated("ñ", 300),
                 "x" + Repeated("ñ", (kMaxDownloadFileNameBytes - 1) / 2)},
        NameCase{"LongNameEndingInThreeByteCharacters", "xx" + Repeated("ñ", 300) + Repeated("€", 8),
                 "xx" + Repeated("ñ", (kMaxDownloadFileNameBytes - 2) / 2)},
        NameCase{"OverlongExtensionIsCutAsAWhole", "a." + Repeated("b", 300),
                 "a." + Repeated("b", kMaxDownloadFileNameBytes - 2)}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(NumberedName, PutsTheNumberBeforeTheExtension) {
  EXPECT_EQ(NumberedDownloadFileName("ejemplo.txt", 0), "ejemplo.txt");
  EXPECT_EQ(NumberedDownloadFileName("ejemplo.txt", 1), "ejemplo (1).txt");
  EXPECT_EQ(NumberedDownloadFileName("descarga", 2), "descarga (2)");
  EXPECT_EQ(NumberedDownloadFileName("copia.tar.gz", 3), "copia.tar (3).gz");
  EXPECT_EQ(NumberedDownloadFileName("bashrc", 12), "bashrc (12)");
}

// With a limit of 200 the name is 98 "é" and ".txt", exactly full, so the number has to take its
// room from the stem. " (12)" and ".txt" need 9 bytes, leaving 191, which hold at most 95 whole
// "é".
TEST(NumberedName, OfALongNameStaysWithinTheLimit) {
  std::string name;
  for (std::size_t i = 0; i < (kMaxDownloadFileNameBytes - 4) / 2; ++i) name += "é";
  name += ".txt";
  // Shows that the name was within the limit to begin with, so any shortening below comes from the
  // numbering.
  ASSERT_EQ(SafeDownloadFileName(name), name);
  const std::string numbered = NumberedDownloadFileName(name, 12);
  ExpectPlainVisibleName(numbered);
  EXPECT_THAT(numbered, EndsWith("é (12).txt"));
}

// A fresh folder per test, removed afterwards.
class DownloadFolder : public testing::Test {
 protected:
  DownloadFolder() { fs::create_directory(folder_); }

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next call.
  static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
  // A missing file reads as empty text, just like an empty one.
  static std::string Read(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
  }

  // Must stay declared before folder_, whose initial value is built from it. The extra level gives
  // the tests a place outside the download folder where stray files would show.
  TemporaryFolder root_{"quelvo-descargas-"};
  fs::path folder_ = root_ / "Descargas";
};

TEST_F(DownloadFolder, ReservesTheNameItselfWhenFree) {
  const auto reserved = ReserveDownloadFile(folder_.string(), "ejemplo.txt");
  EXPECT_THAT(reserved.failure, IsEmpty());
  EXPECT_EQ(reserved.path, (folder_ / "ejemplo.txt").string());
  EXPECT_TRUE(fs::is_regular_file(reserved.path));
  EXPECT_EQ(fs::file_size(reserved.path), 0u);
}

// The folder is passed with a trailing slash here, and the resulting path must still have a single
// separator.
TEST_F(DownloadFolder, NeverTouchesExistingFiles) {
  Write(folder_ / "ejemplo.txt", "mío");
  Write(folder_ / "ejemplo (1).txt", "también mío");
  const auto reserved = ReserveDownloadFile(folder_.string() + "/", "ejemplo.txt");
  EXPECT_EQ(reserved.path, (folder_ / "ejemplo (2).txt").string());
  EXPECT_EQ(Read(folder_ / "ejemplo.txt"), "mío");
  EXPECT_EQ(Read(folder_ / "ejemplo (1).txt"), "también mío");
}

// A link counts as a taken name whether its target is missing or, like the second one, an existing
// folder, so the first free number is 2.
TEST_F(DownloadFolder, DoesNotFollowALinkPlantedUnderTheName) {
  const fs::path outside = root_ / "fuera.txt";
  fs::create_symlink(outside, folder_ / "ejemplo.txt");  // dangling: creating through it would make `outside`
  fs::create_symlink(root_.Path(), folder_ / "ejemplo (1).txt");
  const auto reserved = ReserveDownloadFile(folder_.string(), "ejemplo.txt");
  EXPECT_EQ(reserved.path, (folder_ / "ejemplo (2).txt").string());
  EXPECT_FALSE(fs::exists(outside));
  // is_symlink looks at the link itself, so this also shows that it was not replaced by a regular
  // file.
  EXPECT_TRUE(fs::is_symlink(folder_ / "ejemplo.txt"));
}

// Nothing is written between the calls: the empty file made by the first is what makes the second
// move on to a number.
TEST_F(DownloadFolder, ReservesOneFilePerCall) {
  const auto first = ReserveDownloadFile(folder_.string(), "descarga");
  const auto second = ReserveDownloadFile(folder_.string(), "descarga");
  EXPECT_EQ(fs::path(first.path).filename(), "descarga");
  EXPECT_EQ(fs::path(second.path).filename(), "descarga (1)");
}

// Reserving does not reduce a name as SafeDownloadFileName does; it refuses it, with an empty path
// and a reason.
TEST_F(DownloadFolder, RefusesNamesThatAreNotPlainFileNames) {
  for (const std::string name : {"", ".", "..", "../fuera.txt", "a/b"}) {
    const auto reserved = ReserveDownloadFile(folder_.string(), name);
    EXPECT_THAT(reserved.path, IsEmpty()) << name;
    EXPECT_THAT(reserved.failure, HasSubstr("no es válido")) << name;
  }
  EXPECT_TRUE(fs::is_empty(folder_));
  // Where "../fuera.txt" would have landed if joined to the folder.
  EXPECT_FALSE(fs::exists(root_ / "fuera.txt"));
}

// The missing folder is not created. Only the start of the message is compared, leaving whatever
// follows it open.
TEST_F(DownloadFolder, SaysWhyWhenTheFolderIsMissing) {
  const auto reserved = ReserveDownloadFile((root_ / "no-existe").string(), "ejemplo.txt");
  EXPECT_THAT(reserved.path, IsEmpty());
  EXPECT_THAT(reserved.failure, StartsWith("no se pudo abrir la carpeta de descargas"));
}

}  // namespace
