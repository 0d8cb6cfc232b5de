// A control's place in its parent, kept as its distances to the parent's edges (its margins).

#include "platform/control.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace platform {
namespace {

// The height the parent has, or is about to have: the parent follows the window's edges, so a
// new window size that layout has not reached yet counts already.
int ParentHeight(GtkWidget* widget) {
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (parent == nullptr) return 0;
  int height = gtk_widget_get_allocated_height(parent);
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  if (GTK_IS_WINDOW(toplevel) && gtk_widget_get_mapped(toplevel)) {
    int windowHeight = 0;
    gtk_window_get_size(GTK_WINDOW(toplevel), nullptr, &windowHeight);
    height += windowHeight - gtk_widget_get_allocated_height(toplevel);
  }
  return height;
}

void SetBottomDistance(GtkWidget* widget, int top, int height) {
  gtk_widget_set_margin_bottom(widget, std::max(0, ParentHeight(widget) - top - height));
}

}  // namespace

int Control::Top() const { return gtk_widget_get_margin_top(widget_); }

void Control::SetTop(int top) {
  const int height = Height();
  gtk_widget_set_margin_top(widget_, std::max(0, top));
  SetBottomDistance(widget_, Top(), height);
}

int Control::Height() const {
  return ParentHeight(widget_) - gtk_widget_get_margin_top(widget_) - gtk_widget_get_margin_bottom(widget_);
}

void Control::SetHeight(int height) { SetBottomDistance(widget_, Top(), height); }

}  // namespace platform
