#include "platform/gtk/window/modal_loops.h"

#include "platform/gtk/loop/handler_hold.h"

namespace platform::gtk {
namespace {

// Marks a dialog or menu whose loop is running.
constexpr char kModalLoopKey[] = "quelvo-modal-loop";

}  // namespace

int RunModalDialog(GtkDialog* dialog) {
  if (HandlersEnded()) return GTK_RESPONSE_NONE;
  g_object_set_data(G_OBJECT(dialog), kModalLoopKey, GINT_TO_POINTER(1));
  const int response = gtk_dialog_run(dialog);
  g_object_set_data(G_OBJECT(dialog), kModalLoopKey, nullptr);
  return response;
}

void RunWhileMenuOpen(GtkMenu* menu) {
  g_object_set_data(G_OBJECT(menu), kModalLoopKey, GINT_TO_POINTER(1));
  while (gtk_widget_get_visible(GTK_WIDGET(menu))) gtk_main_iteration();
  g_object_set_data(G_OBJECT(menu), kModalLoopKey, nullptr);
}

void EndModalLoops() {
  // Referenced: answering a dialog may destroy windows of the list.
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) g_object_ref(item->data);
  for (GList* item = windows; item != nullptr; item = item->next) {
    auto* window = GTK_WIDGET(item->data);
    if (GTK_IS_DIALOG(window) && g_object_get_data(G_OBJECT(window), kModalLoopKey) != nullptr)
      gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_NONE);
    // A menu stands in a pop-up window of its own.
    GtkWidget* child = GTK_IS_BIN(window) ? gtk_bin_get_child(GTK_BIN(window)) : nullptr;
    if (child != nullptr && GTK_IS_MENU(child) && g_object_get_data(G_OBJECT(child), kModalLoopKey) != nullptr)
      gtk_menu_popdown(GTK_MENU(child));
  }
  g_list_free_full(windows, g_object_unref);
}

}  // namespace platform::gtk
