#pragma once

// An owner for a copied or made GDK event, freed when it goes.

#include <gtk/gtk.h>

#include <memory>

namespace platform::gtk {

struct GdkEventFree {
  void operator()(GdkEvent* event) const { gdk_event_free(event); }
};
using GdkEventPtr = std::unique_ptr<GdkEvent, GdkEventFree>;

// The event being handled now, or null.
inline GdkEventPtr CurrentEvent() { return GdkEventPtr(gtk_get_current_event()); }

}  // namespace platform::gtk
