#pragma once

// Opaque toolkit types, named so that platform headers can hold pointers to them without
// pulling the toolkit's headers into the program.
struct _GtkWidget;

namespace platform {
using NativeWidget = ::_GtkWidget;
}  // namespace platform
