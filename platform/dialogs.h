#pragma once

#include <string_view>

namespace platform {

// A modal message box: the text, one "Aceptar" button, no icon, the application title as its
// caption. Its nested event loop keeps timers and browser events running.
void ShowMessage(std::string_view text);

}  // namespace platform
