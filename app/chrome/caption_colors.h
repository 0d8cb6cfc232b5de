#pragma once

#include "platform/control.h"

// Backgrounds of the caption buttons under the mouse; the text stays white.
inline constexpr platform::TColor kCaptionHoverColor = 2960685;       // #2D2D2D
inline constexpr platform::TColor kCloseButtonHoverColor = 1846212;  // #C42B1C
