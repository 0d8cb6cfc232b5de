/*
 * Checks how balloon text is prepared for display: line breaks become single line feeds, markup
 * characters are escaped only for servers that read markup, and long text is cut to a number of
 * characters. Each of the two tables drives one parameterized test, and the name of a case becomes
 * part of the test's name, so names must be unique within a table and hold only letters, digits
 * and underscores.
 */
#include "platform/balloon_text.h"
#include "platform/line_breaks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
  const char* name;
  std::string text;
  std::string plain;   // as a notice window or a plain-text server shows it
  std::string markup;  // as sent to a server that reads markup
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const TextCase& textCase, std::ostream* out) { *out << textCase.name; }

class BalloonText : public testing::TestWithParam<TextCase> {};

TEST_P(BalloonText, ShowsLineBreaksAndTheTextAsWritten) {
  const TextCase& c = GetParam();
  EXPECT_EQ(platform::WithLineBreaks(c.text), c.plain);
  // Without markup the body must equal the plain form, so a server that reads no markup never
  // shows entities such as &amp;.
  EXPECT_EQ(platform::NotificationBody(c.text, false), c.plain);
  EXPECT_EQ(platform::NotificationBody(c.text, true), c.markup);
}

// A carriage return with its line feed counts as one break and a lone one as a break too: the
// "\r\r\n" after "dos" is a lone return and a pair, hence two line feeds.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalloonText,
    testing::Values(
        TextCase{"Empty", "", "", ""},
        TextCase{"FarewellTwoLines", "Gracias por utilizar Quelvo Player.\r\nHasta pronto.",
                 "Gracias por utilizar Quelvo Player.\nHasta pronto.",
                 "Gracias por utilizar Quelvo Player.\nHasta pronto."},
        TextCase{"LoneCarriageReturn", "uno\rdos", "uno\ndos", "uno\ndos"},
        TextCase{"LoneLineFeedKept", "uno\ndos", "uno\ndos", "uno\ndos"},
        TextCase{"CarriageReturnAtTheEnd", "uno\r", "uno\n", "uno\n"},
        TextCase{"DoubledBreaks", "uno\r\n\r\ndos\r\r\n", "uno\n\ndos\n\n", "uno\n\ndos\n\n"},
        TextCase{"MarkupCharactersShowAsWritten", "<b>Sí</b> & \"no\" 'ya'\r\n>", "<b>Sí</b> & \"no\" 'ya'\n>",
                 "&lt;b&gt;Sí&lt;/b&gt; &amp; &quot;no&quot; &#39;ya&#39;\n&gt;"},
        TextCase{"AccentsUntouched", "La aplicación se muestra ahora en Pantalla completa.",
                 "La aplicación se muestra ahora en Pantalla completa.",
                 "La aplicación se muestra ahora en Pantalla completa."}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The limit counts code points, not bytes: "año" is three characters in four bytes.
struct CutCase {
  const char* name;
  std::string text;
  std::size_t characters;
  std::string shown;
};

void PrintTo(const CutCase& cutCase, std::ostream* out) { *out << cutCase.name; }

class NotificationTextCut : public testing::TestWithParam<CutCase> {};

TEST_P(NotificationTextCut, KeepsWhatServersShowAndWholeCharacters) {
  const CutCase& c = GetParam();
  EXPECT_EQ(platform::CutForNotification(c.text, c.characters), c.shown);
}

// The ellipsis comes on top of the limit, so "abcd" cut to 3 shows four characters, and a limit of
// 0 leaves the ellipsis alone. Text of exactly the limit gets none.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationTextCut,
    testing::Values(CutCase{"Empty", "", 3, ""}, CutCase{"ShorterKept", "ab", 3, "ab"},
                    CutCase{"ExactlyTheLengthKept", "abc", 3, "abc"}, CutCase{"LongerCut", "abcd", 3, "abc…"},
                    CutCase{"AccentsCountAsOneCharacter", "añoñoño", 3, "año…"},
                    CutCase{"FourByteCharactersWhole", "😀😀😀😀", 2, "😀😀…"},
                    CutCase{"NothingKept", "abc", 0, "…"},
                    CutCase{"MegabytesCutToTheTitleLength", std::string(2'000'000, 'x'),
                            platform::kNotificationTitleCharacters,
                            std::string(platform::kNotificationTitleCharacters, 'x') + "…"}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

}  // namespace
