/*
 * Fills the splash window as it is constructed: captions first, then the font file is registered,
 * and only then is its face set on the label. A missing or refused font file brings up an error
 * dialog but stops nothing, and the remaining steps still run.
 */
#include "app/splash/splash_form.h"

#include "app/chrome/rounded_corners.h"
#include "app/program_identity.h"
#include "app/version/read_version_value.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/executable_path.h"
#include "platform/fonts.h"

#include <filesystem>
#include <string>

namespace {
constexpr const char* kFontFile = "Cooper-Black.ttf";

void ShowFontError(const std::string& text) {
  platform::QuestionDlg(platform::ApplicationTitle(), text, platform::mtError, {{platform::mrOk, "Aceptar"}}, 0);
}
}  // namespace

TFormSplashForm::TFormSplashForm()
    : Form(ProgramResource("splash-form.ui"), ProgramResource("splash-form.css"), "FormSplashForm"),
      LabelCopyright(Form.FindLabel("LabelCopyright")),
      LabelInfo(Form.FindLabel("LabelInfo")),
      LabelVersion(Form.FindLabel("LabelVersion")),
      ImageIcono(Form.FindControl("ImageIcono")),
      LabelAppName(Form.FindLabel("LabelAppName")) {
  // Runs once the labels above are bound, since it writes to them at once.
  FormCreate();
}

void TFormSplashForm::FormCreate() {
  LabelCopyright.SetCaption(ReadVersionValue("LegalCopyright"));
  LabelVersion.SetCaption("Versión " + ReadVersionValue("FileVersion") + "\r\n" + "x64-bit");
  InstallSplashFont();
  ApplySplashFont();
  Form.HandleNeeded();
  SetRoundedCorners(Form, true);
}

// The face is the maker's and ships beside the executable; it is not part of the program.
void TFormSplashForm::InstallSplashFont() {
  const std::string path = platform::ExecutableDirectory() + "/" + kFontFile;
  std::error_code error;
  // With the error_code argument a failed lookup does not throw; it counts as not found.
  if (!std::filesystem::is_regular_file(path, error)) {
    ShowFontError("Archivo de fuente no encontrado.");
    return;
  }
  if (platform::AddFontResource(path) == 0) ShowFontError("Error al cargar la fuente.");
}

// Asks for the face by family name, not by file, so it relies on InstallSplashFont having run
// before.
void TFormSplashForm::ApplySplashFont() { LabelAppName.SetFont("Cooper Black", 23); }
