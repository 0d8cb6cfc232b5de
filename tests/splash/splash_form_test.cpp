#include "app/application_title.h"
#include "app/splash/splash_form.h"
#include "app/version/read_version_value.h"
#include "dialog_answerer.h"
#include "dialog_watch.h"
#include "app/program_identity.h"
#include "platform/application.h"
#include "platform/event_loop.h"
#include "platform/executable_path.h"
#include "platform/test_observers.h"

#include <fontconfig/fontconfig.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Contains;
using testing::IsEmpty;

const fs::path kFontBesideTheProgram = fs::path(platform::ExecutableDirectory()) / "Cooper-Black.ttf";
// A free face that answers to the name "Cooper Black".
constexpr char kStandInFont[] = QUELVO_STAND_IN_FONT;

enum class FontFile { Valid, Missing, NotAFont };

struct FontCase {
  const char* name;
  FontFile file;
  const char* message;  // the one dialog expected, or none
};

void PrintTo(const FontCase& c, std::ostream* out) { *out << c.name; }

void PlaceFontFile(FontFile file) {
  fs::remove(kFontBesideTheProgram);
  if (file == FontFile::Valid) fs::copy_file(kStandInFont, kFontBesideTheProgram);
  if (file == FontFile::NotAFont) std::ofstream(kFontBesideTheProgram) << "esto no es una fuente\n";
}

// Whether this process was given the face of the file beside the program.
bool FontFileAddedToThisProgram() {
  FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetApplication);
  for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
        fs::path(reinterpret_cast<const char*>(file)) == kFontBesideTheProgram)
      return true;
  }
  return false;
}

struct ResolvedFace {
  std::string family;
  fs::path file;
};

// The face fontconfig gives this program for a family name.
ResolvedFace FaceFor(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  ResolvedFace face;
  FcChar8* text = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch)
    face.family = reinterpret_cast<const char*>(text);
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch)
    face.file = reinterpret_cast<const char*>(text);
  if (match != nullptr) FcPatternDestroy(match);
  return face;
}

class SplashFont : public testing::TestWithParam<FontCase> {
 protected:
  void SetUp() override {
    // Each case starts without the faces an earlier one lent this process.
    FcConfigAppFontClear(nullptr);
    platform::SetApplicationTitle(kApplicationTitle);
    platform::InitializeApplication(ProgramIdentity());
  }
  void TearDown() override { fs::remove(kFontBesideTheProgram); }
};

// Built at start and never shown; the font beside the program is lent to it, and a missing or
// broken one is told in exactly one dialog, after which start-up goes on.
TEST_P(SplashFont, IsInstalledOrToldInOneDialogAndTheFormStaysHidden) {
  const FontCase& c = GetParam();
  PlaceFontFile(c.file);

  std::optional<DialogAnswerer> answerer;
  std::optional<DialogWatch> unexpected;
  if (c.message != nullptr)
    answerer.emplace("Aceptar");
  else
    unexpected.emplace();
  TFormSplashForm splash;
  if (answerer) {
    ASSERT_TRUE(answerer->Finish()) << answerer->Log();
    EXPECT_EQ(answerer->Title(), "Quelvo Player");
    EXPECT_THAT(answerer->Texts(), Contains(c.message));
    unexpected.emplace();
  }
  platform::ProcessEventsUntil([] { return false; }, 500ms);
  EXPECT_THAT(unexpected->Seen(), IsEmpty()) << "one dialog at most";

  EXPECT_EQ(FontFileAddedToThisProgram(), c.file == FontFile::Valid);
  EXPECT_EQ(platform::TestObservers::FontFace(splash.LabelAppName), "Cooper Black");
  // The label draws in the face of the file beside the program when it was installed, in a
  // substitute otherwise.
  const ResolvedFace face = FaceFor("Cooper Black");
  if (c.file == FontFile::Valid) {
    EXPECT_EQ(face.family, "Cooper Black");
    EXPECT_EQ(face.file, kFontBesideTheProgram);
  } else {
    EXPECT_NE(face.family, "Cooper Black");
    EXPECT_NE(face.file, kFontBesideTheProgram);
  }
  EXPECT_EQ(splash.LabelVersion.Caption(), "Versión 1.0.2.3\r\nx64-bit");
  EXPECT_EQ(splash.LabelCopyright.Caption(), ReadVersionValue("LegalCopyright"));
  EXPECT_FALSE(splash.LabelCopyright.Caption().empty());
  EXPECT_EQ(splash.Form.Caption(), "SplashForm");
  EXPECT_FALSE(splash.Form.IsShowing()) << "the splash form is never shown";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SplashFont,
    testing::Values(FontCase{"Valid", FontFile::Valid, nullptr},
                    FontCase{"Missing", FontFile::Missing, "Archivo de fuente no encontrado."},
                    FontCase{"NotAFont", FontFile::NotAFont, "Error al cargar la fuente."}),
    [](const testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

}  // namespace
