#pragma once

#include <gtk/gtk.h>

namespace platform::gtk {

// A window without the toolkit's decorations is decorated by the program alone: its title bar is
// the program's own, or it has none. On Wayland the toolkit asks a compositor that offers to draw
// title bars (KWin) to draw one around such a window; this tells the compositor that the window
// draws its own instead. Call before the window is shown; elsewhere it does nothing.
void KeepDecorationsOwn(GtkWindow* window);

}  // namespace platform::gtk
