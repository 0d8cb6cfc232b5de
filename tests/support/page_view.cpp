/*
 * Finds the web view by descending from the host's first child through nested overlays to their
 * main child.
 */
#include "page_view.h"

GtkWidget* PageViewIn(const platform::Control& host) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(host.Widget()));
  GtkWidget* page = children != nullptr ? GTK_WIDGET(children->data) : nullptr;
  g_list_free(children);
  while (page != nullptr && GTK_IS_OVERLAY(page)) page = gtk_bin_get_child(GTK_BIN(page));
  return page;
}
