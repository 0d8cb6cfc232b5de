#pragma once

#include "platform/download_list_row.h"
#include "platform/gtk/glib_handles.h"

#include <gtk/gtk.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gtk {

// The window listing the browser's downloads, one row each: the file's name, a progress bar and
// its state. Not modal; hidden until shown, and its close box only hides it again.
class DownloadList {
 public:
  DownloadList();
  ~DownloadList();
  DownloadList(const DownloadList&) = delete;
  DownloadList& operator=(const DownloadList&) = delete;

  // A new row at the end, for a download just started; answers its number.
  std::size_t AddRow(std::string_view state);
  void SetFileName(std::size_t row, std::string_view fileName);
  void SetProgress(std::size_t row, double fraction);
  void SetState(std::size_t row, std::string_view state);

  // Puts the list on the screen above the window of `owner`. Without `takeFocus` the keyboard
  // focus stays where it is.
  void Show(GtkWidget* owner, bool takeFocus);
  void Hide();
  bool IsShowing() const;

  std::vector<DownloadListRow> Rows() const;

 private:
  // Widgets of one row; the window owns them.
  struct RowWidgets {
    GtkLabel* fileName;
    GtkProgressBar* progress;
    GtkLabel* state;
  };

  GObjectPtr<GtkWidget> window_;  // our own reference: the window manager may destroy it first
  GtkListBox* rows_ = nullptr;
  std::vector<RowWidgets> rowWidgets_;
};

}  // namespace platform::gtk
