/*
 * Takes a snapshot of the program's mapped notification windows by filtering the top-level windows
 * and walking each one's widgets. The results are copies, so they stay valid after the windows
 * close.
 */
#include "notice_windows.h"

#include "toplevel_windows.h"

#include <gtk/gtk.h>

namespace {

// Goes depth first, so texts follow the order in which containers list their children. With
// several named icons the last one wins.
void ReadWidgets(GtkWidget* widget, NoticeOnScreen& notice) {
  if (GTK_IS_LABEL(widget)) notice.texts.push_back(gtk_label_get_text(GTK_LABEL(widget)));
  if (GTK_IS_IMAGE(widget) && gtk_image_get_storage_type(GTK_IMAGE(widget)) == GTK_IMAGE_ICON_NAME) {
    const gchar* name = nullptr;
    gtk_image_get_icon_name(GTK_IMAGE(widget), &name, nullptr);
    notice.iconName = name != nullptr ? name : "";
  }
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child != nullptr; child = child->next) ReadWidgets(GTK_WIDGET(child->data), notice);
    g_list_free(children);
  }
}

}  // namespace

std::vector<NoticeOnScreen> NoticeWindowsOnScreen() {
  std::vector<NoticeOnScreen> notices;
  for (GtkWindow* window : ToplevelWindows()) {
    // The type hint tells notices from the program's other windows.
    if (gtk_window_get_type_hint(window) != GDK_WINDOW_TYPE_HINT_NOTIFICATION) continue;
    if (!gtk_widget_get_mapped(GTK_WIDGET(window))) continue;
    NoticeOnScreen notice;
    const gchar* title = gtk_window_get_title(window);
    // An untitled window gives null, which a std::string cannot be built from.
    notice.windowTitle = title != nullptr ? title : "";
    notice.acceptsFocus = gtk_window_get_accept_focus(window);
    notice.active = gtk_window_is_active(window);
    ReadWidgets(GTK_WIDGET(window), notice);
    notices.push_back(std::move(notice));
  }
  return notices;
}
