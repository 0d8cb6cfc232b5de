#pragma once

#include "app/main_form.h"

// Leaves out the update check's events that come unasked (the window's activation, the hidden
// update browser's loads, script results and titles), so that a test of another part counts
// only the probes, and sees only the window title, of what it does itself.
inline void LeaveOutTheUpdateCheck(TMainForm& form) {
  form.Form.OnActivate = nullptr;
  form.WVBrowserActualizacion.OnNavigationCompleted = nullptr;
  form.WVBrowserActualizacion.OnExecuteScriptCompleted = nullptr;
  form.WVBrowserActualizacion.OnDocumentTitleChanged = nullptr;
}
