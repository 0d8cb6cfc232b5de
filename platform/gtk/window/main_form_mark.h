#pragma once

namespace platform::gtk {

// Marks the window of the form that RunApplication runs: closing it ends the program.
inline constexpr char kMainFormKey[] = "quelvo-main-form";

}  // namespace platform::gtk
