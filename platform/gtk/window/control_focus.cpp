/*
 * Gives a control the keyboard focus: first to the control itself if it can take it, then to the
 * first focusable widget inside it, searched depth first.
 */
#include "platform/form.h"

#include <gtk/gtk.h>

namespace platform {
namespace {

// The first control at or below `widget`, in the order of its children, that takes the focus.
GtkWidget* FirstFocusable(GtkWidget* widget) {
  // A hidden or insensitive container rules out everything below it, so its children are not
  // searched.
  if (!gtk_widget_get_visible(widget) || !gtk_widget_is_sensitive(widget)) return nullptr;
  if (gtk_widget_get_can_focus(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
    found = FirstFocusable(GTK_WIDGET(child->data));
  g_list_free(children);
  return found;
}

}  // namespace

void Control::SetFocus() {
  // When a focusable widget is found inside, it takes the focus over from the container.
  if (gtk_widget_get_can_focus(widget_)) gtk_widget_grab_focus(widget_);
  if (!GTK_IS_CONTAINER(widget_)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget_));
  GtkWidget* inner = nullptr;
  for (GList* child = children; child != nullptr && inner == nullptr; child = child->next)
    inner = FirstFocusable(GTK_WIDGET(child->data));
  g_list_free(children);
  if (inner != nullptr) gtk_widget_grab_focus(inner);
}

}  // namespace platform
