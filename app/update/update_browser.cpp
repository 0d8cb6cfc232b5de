// The hidden update browser: it loads the published update file, and its handlers keep the
// file's text as the latest published version.

#include "app/application_title.h"
#include "app/main_form.h"
#include "app/update/script_result.h"
#include "app/version/read_version_value.h"

#include <string>

namespace {
constexpr const char* kReadUpdateFile = "document.body.innerText";
constexpr const char* kUpdateFileUnreadable = "Error al leer el archivo";
}  // namespace

// Whatever the load's outcome, the script reads the document the browser holds now: the file, or
// the error page that took its place.
void TMainForm::WVBrowserActualizacionNavigationCompleted(const platform::NavigationCompletedEventArgs* /*aArgs*/) {
  if (ShowsTheWebApplicationOnline()) WVBrowserActualizacion.ExecuteScript(kReadUpdateFile);
}

void TMainForm::WVBrowserActualizacionExecuteScriptCompleted(std::int32_t aErrorCode,
                                                              const std::string& aResultObjectAsJson) {
  if (!ShowsTheWebApplicationOnline()) return;
  if (aErrorCode != 0)
    LabelNuevaActualizacion.SetCaption(kUpdateFileUnreadable);
  else
    LabelNuevaActualizacion.SetCaption(ScriptResultText(aResultObjectAsJson));
  WVWindowParent1.SetFocus();
}

void TMainForm::WVBrowserActualizacionDocumentTitleChanged() {
  if (ShowsTheWebApplicationOnline())
    Form.SetCaption(std::string(kApplicationTitle) + " v" + ReadVersionValue("FileVersion"));
}
