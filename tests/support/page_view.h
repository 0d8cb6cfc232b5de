#pragma once

#include "platform/control.h"

#include <gtk/gtk.h>

// The browser's web view inside its host: the host's child, or the main child of the overlay that
// holds it there beside the link address label. Null while the browser does not exist.
GtkWidget* PageViewIn(const platform::Control& host);
