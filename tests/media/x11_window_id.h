#pragma once

#include "platform/toolkit_types.h"

#include <cstdint>

// The X11 id of the window of `widget`; 0 on a desktop without X11 (Wayland), or before the
// window exists.
std::uint32_t X11WindowId(platform::NativeWidget* widget);
