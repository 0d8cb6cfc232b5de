/*
 * Finds where controls and windows lie on the screen, sends pointer and key input there, and reads
 * back focus and pixels. Positions are built in steps, from widget to toplevel window to screen.
 * Input goes through synthesized_input on Wayland and through the xdotool program otherwise, so
 * callers use the same functions on both.
 */
#include "desktop_pointer.h"

#include "synthesized_input.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>

namespace desktop {

Rect InWindow(const platform::Control& control) {
  GtkWidget* widget = control.Widget();
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  Rect rect{0, 0, area.width, area.height};
  // Maps the widget's own corner (0, 0) into its toplevel, so the position holds however deeply
  // the widget is nested.
  gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &rect.x, &rect.y);
  return rect;
}

Rect OnScreen(const platform::Form& form) {
  Rect rect;
  GdkWindow* window = gtk_widget_get_window(form.Window());
  // An unrealized form has no GDK window yet and gives the default rectangle.
  if (window == nullptr) return rect;
  gdk_window_get_origin(window, &rect.x, &rect.y);
  rect.width = gdk_window_get_width(window);
  rect.height = gdk_window_get_height(window);
  return rect;
}

Rect OnScreen(const platform::Control& control) {
  Rect rect = InWindow(control);
  int originX = 0;
  int originY = 0;
  // Without a GDK window the origin stays 0, 0 and the result remains relative to the window.
  if (GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(control.Widget())))
    gdk_window_get_origin(window, &originX, &originY);
  rect.x += originX;
  rect.y += originY;
  return rect;
}

bool ActiveForTheWindowManager(const platform::Form& form) {
  GtkWidget* widget = form.Window();
  if (!gtk_window_is_active(GTK_WINDOW(widget))) return false;
  // The root window property read below belongs to X11, so on Wayland GTK's own answer decides.
  if (synthesized_input::OnWayland()) return true;
  GdkWindow* window = gtk_widget_get_window(widget);
  GdkAtom type = GDK_NONE;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  if (!gdk_property_get(gdk_get_default_root_window(), gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"),
                        gdk_atom_intern_static_string("WINDOW"), 0, 1, FALSE, &type, &format, &length, &data))
    return false;
  // Format 32 comes as the C library's long.
  const bool active = data != nullptr && length >= static_cast<gint>(sizeof(long)) && window != nullptr &&
                      static_cast<unsigned long>(*reinterpret_cast<const long*>(data)) == gdk_x11_window_get_xid(window);
  g_free(data);
  return active;
}

// Waits for xdotool to exit. The arguments pass through a shell, so callers must quote special
// characters.
bool Xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

void MoveMouse(int screenX, int screenY) {
  if (synthesized_input::OnWayland()) return synthesized_input::MovePointer(screenX, screenY);
  Xdotool("mousemove " + std::to_string(screenX) + " " + std::to_string(screenY));
}

void PressButton(int button) {
  if (synthesized_input::OnWayland()) return synthesized_input::PressButton(button);
  Xdotool("mousedown " + std::to_string(button));
}

void ReleaseButton(int button) {
  if (synthesized_input::OnWayland()) return synthesized_input::ReleaseButton(button);
  Xdotool("mouseup " + std::to_string(button));
}

void Click(int button) {
  if (synthesized_input::OnWayland()) {
    synthesized_input::PressButton(button);
    synthesized_input::ReleaseButton(button);
    return;
  }
  Xdotool("click " + std::to_string(button));
}

bool TypeKeys(const std::string& keys) {
  if (synthesized_input::OnWayland()) return synthesized_input::TypeKeys(keys);
  return Xdotool("key " + keys);
}

std::uint32_t ScreenPixel(int screenX, int screenY) {
  GdkPixbuf* pixel = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), screenX, screenY, 1, 1);
  // Real colours leave the top byte zero, so this value cannot be mistaken for one.
  if (pixel == nullptr) return 0xFFFFFFFF;
  const guchar* bytes = gdk_pixbuf_get_pixels(pixel);
  // Packs red, green and blue: bytes 0x12, 0x34, 0x56 give 0x123456.
  const std::uint32_t rgb = std::uint32_t(bytes[0]) << 16 | std::uint32_t(bytes[1]) << 8 | bytes[2];
  g_object_unref(pixel);
  return rgb;
}

}  // namespace desktop
