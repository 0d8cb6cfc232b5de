#include "platform/popup_menu.h"

#include "platform/gtk/gdk_event_handle.h"
#include "platform/gtk/loop/handler_hold.h"
#include "platform/gtk/window/modal_loops.h"

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>

namespace platform {
namespace {

// Windows virtual-key numbers of the keys that menus show as shortcuts.
guint KeyvalOf(std::uint16_t virtualKey) {
  if (virtualKey >= 0x70 && virtualKey <= 0x7B) return GDK_KEY_F1 + (virtualKey - 0x70);
  if ((virtualKey >= 0x30 && virtualKey <= 0x39) || (virtualKey >= 0x41 && virtualKey <= 0x5A))
    return gdk_unicode_to_keyval(virtualKey);
  return 0;
}

}  // namespace

std::string MenuItem::Caption() const { return gtk_menu_item_get_label(GTK_MENU_ITEM(widget_)); }

void MenuItem::SetShortCut(TShortCut shortCut) {
  GtkWidget* text = gtk_bin_get_child(GTK_BIN(widget_));
  if (text == nullptr || !GTK_IS_ACCEL_LABEL(text)) return;
  guint modifiers = 0;
  if (shortCut & 0x2000) modifiers |= GDK_SHIFT_MASK;
  if (shortCut & 0x4000) modifiers |= GDK_CONTROL_MASK;
  if (shortCut & 0x8000) modifiers |= GDK_MOD1_MASK;
  gtk_accel_label_set_accel(GTK_ACCEL_LABEL(text), KeyvalOf(shortCut & 0xFF), static_cast<GdkModifierType>(modifiers));
}

void PopupMenu::Popup(int screenX, int screenY) {
  if (gtk::HandlersEnded()) return;  // the program is ending
  GtkMenu* menu = GTK_MENU(menu_);
  if (gtk_menu_get_attach_widget(menu) == nullptr) gtk_menu_attach_to_widget(menu, window_, nullptr);
  GdkWindow* window = gtk_widget_get_window(window_);
  if (window == nullptr) return;
  int originX = 0;
  int originY = 0;
  gdk_window_get_origin(window, &originX, &originY);
  const GdkRectangle point{screenX - originX, screenY - originY, 1, 1};
  g_object_set(menu, "anchor-hints", GDK_ANCHOR_FLIP_Y | GDK_ANCHOR_SLIDE | GDK_ANCHOR_RESIZE, nullptr);

  const gtk::GdkEventPtr trigger = gtk::CurrentEvent();
  gtk_menu_popup_at_rect(menu, window, &point, GDK_GRAVITY_NORTH_WEST,
                         Alignment == paCenter ? GDK_GRAVITY_NORTH : GDK_GRAVITY_NORTH_WEST, trigger.get());

  // The chosen item only posts its handler (control.cpp), which runs once this has returned.
  gtk::RunWhileMenuOpen(menu);
}

bool PopupMenu::IsOpen() const { return gtk_widget_get_visible(menu_); }

namespace {

// Wayland tells a program where the pointer is only in the events it sends: the pointer event
// being handled is the freshest word, in the coordinates the program's windows report.
bool PointerOfCurrentEvent(TPoint& point) {
  const gtk::GdkEventPtr event = gtk::CurrentEvent();
  double x = 0;
  double y = 0;
  if (event == nullptr || !gdk_event_get_root_coords(event.get(), &x, &y)) return false;
  point.X = static_cast<int>(x);
  point.Y = static_cast<int>(y);
  return true;
}

}  // namespace

TPoint CursorPos() {
  GdkDisplay* display = gdk_display_get_default();
  TPoint point;
  if (display == nullptr) return point;
  if (GDK_IS_WAYLAND_DISPLAY(display) && PointerOfCurrentEvent(point)) return point;
  // A desktop without a seat has no pointer at all.
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer != nullptr) gdk_device_get_position(pointer, nullptr, &point.X, &point.Y);
  return point;
}

}  // namespace platform
