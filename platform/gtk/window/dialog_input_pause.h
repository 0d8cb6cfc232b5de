#pragma once

#include "platform/gtk/loop/one_shot_source.h"

#include <gtk/gtk.h>

#include <chrono>
#include <vector>

namespace platform::gtk {

// Keeps a dialog from being answered by input meant for something else: its buttons take no click
// and the dialog no key until it has been the active window for `pause`, counted again each time
// it becomes active. So a click or key aimed at the window below, arriving as the dialog opens
// under the pointer or takes the keyboard, answers nothing. The buttons show it (insensitive until
// then), and so does what screen readers read of them. It lets go of the dialog before the dialog
// is destroyed: destroy this first.
class DialogInputPause {
 public:
  DialogInputPause(GtkWidget* dialog, std::vector<GtkWidget*> buttons, std::chrono::milliseconds pause);
  ~DialogInputPause();
  DialogInputPause(const DialogInputPause&) = delete;
  DialogInputPause& operator=(const DialogInputPause&) = delete;

 private:
  void ActiveChanged();
  void Accept(bool accepting);

  GtkWidget* dialog_;
  std::vector<GtkWidget*> buttons_;  // the dialog's own
  std::chrono::milliseconds pause_;
  bool accepting_ = false;
  OneShotSource end_;
};

}  // namespace platform::gtk
