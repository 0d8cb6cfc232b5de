#pragma once

#include "platform/application.h"

#include <gtk/gtk.h>

namespace platform::gtk {

// From now on a later start of the program, handing over to this one, brings `window` forward,
// for as long as the window lives.
void PresentWindowOnLaterStarts(ProgramInstance::Registration& registration, GtkWidget* window);

}  // namespace platform::gtk
