#include "platform/gtk/desktop/notice_window.h"

#include "platform/event_loop.h"
#include "platform/gtk/desktop/own_decorations.h"
#include "platform/gtk/loop/program_handler_hold.h"

namespace platform::gtk {

namespace {

constexpr int kScreenMargin = 16;
constexpr int kTextWidthChars = 40;
constexpr std::chrono::milliseconds kDrawLimit{1000};

GtkWidget* TextLabel(const std::string& text, bool bold) {
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), kTextWidthChars);
  if (bold) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    gtk_label_set_attributes(GTK_LABEL(label), attributes);
    pango_attr_list_unref(attributes);
  }
  return label;
}

// The lower right corner of the work area of the monitor under the pointer (or the first one).
void PlaceInCorner(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  GtkRequisition size;
  gtk_widget_get_preferred_size(GTK_WIDGET(window), nullptr, &size);
  gtk_window_move(window, area.x + area.width - size.width - kScreenMargin,
                  area.y + area.height - size.height - kScreenMargin);
}

}  // namespace

NoticeWindow::NoticeWindow(const std::string& title, const std::string& text, const char* iconName,
                           unsigned timeoutMilliseconds)
    // GTK keeps a top-level window's first reference until it is destroyed; this one is ours.
    : window_(GTK_WIDGET(g_object_ref(gtk_window_new(GTK_WINDOW_TOPLEVEL)))) {
  GtkWindow* window = GTK_WINDOW(window_.get());
  gtk_window_set_title(window, title.c_str());
  gtk_window_set_decorated(window, FALSE);
  KeepDecorationsOwn(window);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_NOTIFICATION);
  gtk_window_set_accept_focus(window, FALSE);
  gtk_window_set_focus_on_map(window, FALSE);
  gtk_window_set_keep_above(window, TRUE);
  gtk_window_set_skip_taskbar_hint(window, TRUE);
  gtk_window_set_skip_pager_hint(window, TRUE);
  gtk_container_set_border_width(GTK_CONTAINER(window), 12);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  if (iconName != nullptr) {
    GtkWidget* icon = gtk_image_new_from_icon_name(iconName, GTK_ICON_SIZE_DIALOG);
    gtk_widget_set_valign(icon, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(row), icon, FALSE, FALSE, 0);
  }
  GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_box_pack_start(GTK_BOX(texts), TextLabel(title, true), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(texts), TextLabel(text, false), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), texts, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), row);
  gtk_widget_show_all(row);

  PlaceInCorner(window);
  ShowDrawn();

  closeTimer_.StartAfter(timeoutMilliseconds, [this] { Close(); });
}

NoticeWindow::~NoticeWindow() { Close(); }

// Whoever shows a notice may block the event loop right after it, or end the program (the
// farewell does both): the notice must reach the screen drawn before the constructor returns.
// Showing it is no turn of the program's: its timers, browsers and the user's input wait.
void NoticeWindow::ShowDrawn() {
  ProgramHandlerHold hold;
  bool drawn = false;
  const gulong drawing = g_signal_connect_after(window_.get(), "draw",
                                                G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) -> gboolean {
                                                  *static_cast<bool*>(data) = true;
                                                  return FALSE;
                                                }),
                                                &drawn);
  gtk_widget_show(window_.get());
  ProcessEventsUntil([&] { return drawn; }, kDrawLimit);
  g_signal_handler_disconnect(window_.get(), drawing);
  gdk_display_flush(gtk_widget_get_display(window_.get()));
}

void NoticeWindow::Close() {
  if (closed_) return;
  closed_ = true;
  gtk_widget_destroy(window_.get());
}

}  // namespace platform::gtk
