#pragma once

#include "desktop_pointer.h"
#include "synthesized_input.h"

#include <gtk/gtk.h>

// A window of the test's own with a button: a click on it is the user's input, as on the program's.
class ButtonWindow {
 public:
  // At the screen's top left corner, where the program's window does not reach in the normal state.
  ButtonWindow() : window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)), button_(gtk_button_new_with_label("Pulsar")) {
    gtk_window_set_default_size(GTK_WINDOW(window_), 200, 100);
    gtk_window_move(GTK_WINDOW(window_), 0, 0);
    gtk_container_add(GTK_CONTAINER(window_), button_);
    gtk_widget_show_all(window_);
  }
  ~ButtonWindow() { gtk_widget_destroy(window_); }
  ButtonWindow(const ButtonWindow&) = delete;
  ButtonWindow& operator=(const ButtonWindow&) = delete;

  bool Ready() const { return gtk_window_is_active(GTK_WINDOW(window_)); }
  GtkWidget* Button() const { return button_; }

  // A click waiting in the event queue.
  void QueueClick() const {
    const desktop::Rect button = desktop::OnScreen(platform::Control(button_));
    synthesized_input::MovePointer(button.CenterX(), button.CenterY());
    synthesized_input::PressButton(1);
    synthesized_input::ReleaseButton(1);
  }

 private:
  GtkWidget* window_;
  GtkWidget* button_;
};
