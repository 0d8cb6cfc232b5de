/*
 * Builds and fills the window that lists downloads. The constructor makes an empty, hidden window;
 * AddRow appends a row and returns its number, which the setters take to find the row's widgets.
 * The widgets hold the only copy of the texts and progress, and Rows() reads them back. Rows are
 * not removed, so a number stays good as long as the list.
 */
#include "platform/gtk/window/download_list.h"

namespace platform::gtk {
namespace {

constexpr char kTitle[] = "Historial de descargas";
constexpr char kNoDownloads[] = "No hay descargas.";
constexpr int kDefaultWidth = 420;
constexpr int kDefaultHeight = 320;
constexpr int kMargin = 8;

GtkWidget* LeftAlignedLabel(const char* text) {
  GtkWidget* label = gtk_label_new(text);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0F);
  return label;
}

}  // namespace

DownloadList::DownloadList() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  window_.reset(GTK_WIDGET(g_object_ref(window)));
  gtk_window_set_title(GTK_WINDOW(window), kTitle);
  gtk_window_set_default_size(GTK_WINDOW(window), kDefaultWidth, kDefaultHeight);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
  // The close box only hides the list: it lives as long as the browsers.
  g_signal_connect(window, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);

  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  // With no sideways scrolling the rows have to fit the window's width; they scroll up and down as
  // needed.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  GtkWidget* rows = gtk_list_box_new();
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(rows), GTK_SELECTION_NONE);
  GtkWidget* placeholder = LeftAlignedLabel(kNoDownloads);
  gtk_widget_set_margin_start(placeholder, kMargin);
  // Shown on its own, since the show_all below does not reach a list box's placeholder.
  gtk_widget_show(placeholder);
  gtk_list_box_set_placeholder(GTK_LIST_BOX(rows), placeholder);
  gtk_container_add(GTK_CONTAINER(scrolled), rows);
  gtk_container_add(GTK_CONTAINER(window), scrolled);
  // Shows the contents but not the window itself, which stays hidden until Show.
  gtk_widget_show_all(scrolled);
  rows_ = GTK_LIST_BOX(rows);
}

// GTK keeps a reference of its own to a top-level window, so dropping ours would not close it; it
// must be destroyed.
DownloadList::~DownloadList() { gtk_widget_destroy(window_.get()); }

std::size_t DownloadList::AddRow(std::string_view stateText) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, kMargin / 2);
  gtk_container_set_border_width(GTK_CONTAINER(box), kMargin);
  GtkWidget* fileName = LeftAlignedLabel("");
  // A long name is cut in the middle, which leaves its beginning and its extension readable and
  // keeps it from widening the window.
  gtk_label_set_ellipsize(GTK_LABEL(fileName), PANGO_ELLIPSIZE_MIDDLE);
  GtkWidget* progress = gtk_progress_bar_new();
  GtkWidget* state = LeftAlignedLabel(std::string(stateText).c_str());
  gtk_style_context_add_class(gtk_widget_get_style_context(state), "dim-label");
  gtk_box_pack_start(GTK_BOX(box), fileName, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), progress, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), state, FALSE, FALSE, 0);
  gtk_widget_show_all(box);
  // Position -1 appends, so the order on screen matches rowWidgets_: the first row is number 0,
  // the next 1.
  gtk_list_box_insert(rows_, box, -1);
  rowWidgets_.push_back({GTK_LABEL(fileName), GTK_PROGRESS_BAR(progress), GTK_LABEL(state)});
  return rowWidgets_.size() - 1;
}

void DownloadList::SetFileName(std::size_t row, std::string_view fileName) {
  const std::string text(fileName);
  // A number that AddRow did not give makes at() throw std::out_of_range, here and in the other
  // setters.
  gtk_label_set_text(rowWidgets_.at(row).fileName, text.c_str());
  // The tooltip carries the whole name for when the label shows it shortened.
  gtk_widget_set_tooltip_text(GTK_WIDGET(rowWidgets_.at(row).fileName), text.c_str());
}

void DownloadList::SetProgress(std::size_t row, double fraction) {
  // The fraction runs from 0 to 1, so a download half done is 0.5.
  gtk_progress_bar_set_fraction(rowWidgets_.at(row).progress, fraction);
}

void DownloadList::SetState(std::size_t row, std::string_view state) {
  gtk_label_set_text(rowWidgets_.at(row).state, std::string(state).c_str());
}

void DownloadList::Show(GtkWidget* owner, bool takeFocus) {
  GtkWindow* window = GTK_WINDOW(window_.get());
  GtkWidget* ownerWindow = owner != nullptr ? gtk_widget_get_toplevel(owner) : nullptr;
  // A widget not yet placed in a window has itself or another plain widget as its toplevel, and a
  // window cannot stand over itself; in these cases the earlier owner stays.
  if (ownerWindow != nullptr && GTK_IS_WINDOW(ownerWindow) && ownerWindow != window_.get())
    gtk_window_set_transient_for(window, GTK_WINDOW(ownerWindow));
  if (takeFocus) {
    // Set both ways, because an earlier call without focus leaves the hint off.
    gtk_window_set_focus_on_map(window, TRUE);
    gtk_window_present(window);
  } else if (!gtk_widget_get_visible(window_.get())) {
    // The hint must be set before the window is mapped, as that is when the window manager reads
    // it. A list already visible is left as it is, neither raised nor focused.
    gtk_window_set_focus_on_map(window, FALSE);
    gtk_widget_show(window_.get());
  }
}

void DownloadList::Hide() { gtk_widget_hide(window_.get()); }

bool DownloadList::IsShowing() const { return gtk_widget_get_visible(window_.get()); }

std::vector<DownloadListRow> DownloadList::Rows() const {
  std::vector<DownloadListRow> rows;
  rows.reserve(rowWidgets_.size());
  for (const RowWidgets& widgets : rowWidgets_)
    rows.push_back({gtk_label_get_text(widgets.fileName), gtk_progress_bar_get_fraction(widgets.progress),
                    gtk_label_get_text(widgets.state)});
  return rows;
}

}  // namespace platform::gtk
