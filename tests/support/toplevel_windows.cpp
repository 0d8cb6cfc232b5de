/*
 * Finds windows and widgets of this process by walking GTK's own lists and widget trees.
 */
#include "toplevel_windows.h"

#include <memory>

std::vector<GtkWindow*> ToplevelWindows() {
  // The caller owns the list cells but not the windows in them, so only the cells are freed.
  const std::unique_ptr<GList, decltype(&g_list_free)> windows(gtk_window_list_toplevels(), &g_list_free);
  std::vector<GtkWindow*> found;
  for (GList* item = windows.get(); item != nullptr; item = item->next) found.push_back(GTK_WINDOW(item->data));
  return found;
}

GtkMessageDialog* ShownMessageDialog() {
  for (GtkWindow* window : ToplevelWindows())
    if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_mapped(GTK_WIDGET(window))) return GTK_MESSAGE_DIALOG(window);
  return nullptr;
}

GtkWidget* FirstWidgetInside(GtkWidget* widget, const std::function<bool(GtkWidget*)>& matches) {
  if (matches(widget)) return widget;
  // A widget that is no container ends this branch; GTK's internal children of a container are not
  // listed and so are not searched.
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  const std::unique_ptr<GList, decltype(&g_list_free)> children(gtk_container_get_children(GTK_CONTAINER(widget)),
                                                                &g_list_free);
  for (GList* child = children.get(); child != nullptr; child = child->next)
    if (GtkWidget* found = FirstWidgetInside(GTK_WIDGET(child->data), matches)) return found;
  return nullptr;
}
