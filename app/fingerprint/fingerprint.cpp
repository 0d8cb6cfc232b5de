// The executable's SHA-256 fingerprint and its virus report.

#include "app/fingerprint/file_sha256.h"
#include "app/fingerprint/virustotal_report.h"
#include "app/main_form.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/executable_path.h"
#include "platform/open_url.h"

// The running program's own bytes are hashed, also when its file has been replaced or deleted
// meanwhile. A file that cannot be read is told before the page is dimmed, and nothing more.
void TMainForm::MenuSHA256Click() {
  const FileSHA256 hash = GetFileSHA256(platform::RunningImagePath(), platform::ExecutablePath());
  if (hash.Failed()) {
    platform::ShowMessage(hash.Error);
    return;
  }

  const std::string title = platform::ApplicationTitle();
  DimPage();
  platform::QuestionDlg(title, "El hash SHA-256 de " + title + " es: " + "\r\n" + hash.Digest,
                        platform::mtInformation, {{platform::mrOk, "De acuerdo"}}, 0);
  const int answer = platform::QuestionDlg(
      title, "¿Deseas ir ahora a VirusTotal para para ver el análisis viral de " + title + ".",
      platform::mtConfirmation, {{platform::mrOk, "Si"}, {platform::mrNo, "No"}}, 0);
  if (answer == platform::mrOk) {
    const std::string report = VirusTotalReportURL(hash.Digest);
    if (!report.empty()) platform::OpenURL(report);
    RestorePage();
    FocusBrowser();
  } else {
    RestorePage();
  }
}
