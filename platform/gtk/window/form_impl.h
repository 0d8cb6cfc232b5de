#pragma once

// What a form keeps beside its window, shared by the files that implement the form's parts.

#include "platform/form.h"
#include "platform/gtk/glib_handles.h"
#include "platform/gtk/loop/one_shot_source.h"
#include "platform/gtk/loop/handler_hold.h"

#include <gtk/gtk.h>

namespace platform {

struct Form::Impl {
  gtk::GObjectPtr<GtkBuilder> builder;
  gtk::GObjectPtr<GtkCssProvider> style;
  gtk::GObjectPtr<GtkWidget> window;  // our own reference: the window manager may destroy it first

  Form* owner = nullptr;
  // The window's events that run the program's handlers: its activation, and a state the program
  // did not ask for.
  gtk::HandlerDelivery delivery;
  gtk::HandlerDelivery stateDelivery;

  // The state the window system reported last, and the one the program sees (see WindowState).
  GdkWindowState reported = GdkWindowState(0);
  TWindowState state = wsNormal;
  // The window's size when the program last took a state: the normal window has its size back
  // once its size differs from that.
  int settledWidth = 0;
  int settledHeight = 0;
  // A request waits for the window system's answer.
  bool requestRunning = false;
  // A reported state the program has not taken yet, and the last resort for taking it.
  bool changePending = false;
  gtk::OneShotSource changeDeadline;

  TCornerPreference cornerPreference = cpDefault;
  // The shape last given to the window: its size and corner radius.
  int shapedWidth = -1;
  int shapedHeight = -1;
  int shapedRadius = -1;

  ~Impl() {
    changeDeadline.Cancel();
    if (window) gtk_widget_destroy(window.get());
  }
};

}  // namespace platform
