#pragma once

// Captions every dialog of the program and starts the window's own title.
inline constexpr const char* kApplicationTitle = "Quelvo Player";
