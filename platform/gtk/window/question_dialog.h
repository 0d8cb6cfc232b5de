#pragma once

#include "platform/dialogs.h"

#include <gtk/gtk.h>

#include <string_view>
#include <vector>

namespace platform::gtk {

// A question dialog of the program, not yet shown: modal over `parent` (may be null), captioned
// `caption`, with the message, the icon of `dlgType`, and the buttons in the given order, each
// answering with its result; `defaultResult` names the default button. The caller shows it and
// destroys it. Escape and the close box answer with GTK's own negative responses.
GtkWidget* NewQuestionDialog(GtkWindow* parent, std::string_view caption, std::string_view message, TMsgDlgType dlgType,
                             const std::vector<DialogButton>& buttons, int defaultResult);

}  // namespace platform::gtk
