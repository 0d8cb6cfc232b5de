// The window's states: what the program asks the window system for, and what the window system
// reports back. The program sees a reported state once the window has the size that goes with it.

#include "platform/event_loop.h"
#include "platform/gtk/window/form_impl.h"
#include "platform/gtk/loop/program_handler_hold.h"

#include <gdk/gdkwayland.h>

namespace platform {

namespace {

constexpr std::chrono::milliseconds kRequestLimit{2000};
// A reported state whose size never shows up is taken after this long all the same.
constexpr guint kReportLimitMilliseconds = 500;

constexpr auto kMaximizedOrFullScreen =
    static_cast<GdkWindowState>(GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN);

TWindowState StateOf(GdkWindowState reported) {
  if (reported & GDK_WINDOW_STATE_ICONIFIED) return wsMinimized;
  if (reported & kMaximizedOrFullScreen) return wsMaximized;
  return wsNormal;
}

bool Reached(GdkWindowState reported, TWindowState requested) {
  switch (requested) {
    case wsFullScreen: return (reported & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    case wsMaximized: return (reported & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    case wsMinimized: return (reported & GDK_WINDOW_STATE_ICONIFIED) != 0;
    case wsNormal: break;
  }
  return (reported & (kMaximizedOrFullScreen | GDK_WINDOW_STATE_ICONIFIED)) == 0;
}

void CurrentSize(GtkWidget* window, int& width, int& height) {
  GdkWindow* native = gtk_widget_get_window(window);
  width = native != nullptr ? gdk_window_get_width(native) : 0;
  height = native != nullptr ? gdk_window_get_height(native) : 0;
}

// The window has the size of its reported state: full screen covers its monitor, maximized the
// monitor's work area, and the normal window has left the size it had in the state before.
// (Where the window system gives other sizes, the state is taken after a time limit.)
bool SizeSettled(Form::Impl& impl) {
  GtkWidget* window = impl.window.get();
  GdkWindow* native = gtk_widget_get_window(window);
  if (native == nullptr || StateOf(impl.reported) == wsMinimized) return true;
  int width = 0;
  int height = 0;
  CurrentSize(window, width, height);
  GdkRectangle area{};
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(window), native);
  if (impl.reported & GDK_WINDOW_STATE_FULLSCREEN) {
    gdk_monitor_get_geometry(monitor, &area);
    return width == area.width && height == area.height;
  }
  if (impl.reported & GDK_WINDOW_STATE_MAXIMIZED) {
    gdk_monitor_get_workarea(monitor, &area);
    return width == area.width && height == area.height;
  }
  return width != impl.settledWidth || height != impl.settledHeight;
}

void RememberSettledSize(Form::Impl& impl) {
  CurrentSize(impl.window.get(), impl.settledWidth, impl.settledHeight);
}

// Runs the event loop until `answered`, or for two seconds at most, so that the window system's
// answers arrive and are handled. Nothing of the program runs meanwhile: its timers' ticks, its
// browsers' events and the user's input keep their turn and reach it after the request.
template <typename Answered>
void AwaitWindowSystem(GtkWidget* widget, Answered answered) {
  gtk::ProgramHandlerHold hold;
  gdk_display_flush(gtk_widget_get_display(widget));
  ProcessEventsUntil(answered, kRequestLimit);
}

// Takes the reported state, and tells the program when it is not the one it had: at once when it
// answers the program's own request, in its turn among the program's handlers otherwise. Only the
// newest change waits for its turn (the handler reads the state as it is when it runs), and the
// answer to a request replaces it: the program asked for the state it now has, and hears of it at
// most once.
void TakeReportedState(Form::Impl& impl, bool requested = false) {
  impl.changePending = false;
  impl.changeDeadline.Cancel();
  RememberSettledSize(impl);
  if (requested) impl.stateDelivery.DropWaiting();
  const TWindowState reported = StateOf(impl.reported);
  if (reported == impl.state) return;
  impl.state = reported;
  Form* form = impl.owner;
  auto tell = [form] {
    if (form->OnWindowStateChange) form->OnWindowStateChange();
  };
  if (requested) {
    tell();
  } else {
    impl.stateDelivery.DropWaiting();
    impl.stateDelivery.Deliver(tell);
  }
}

void TakeWhenSettled(Form::Impl& impl) {
  if (!impl.requestRunning && impl.changePending && SizeSettled(impl)) TakeReportedState(impl);
}

// A state the program did not ask for: taken once the window has its size, or after a while.
void NoteReportedChange(Form::Impl& impl) {
  impl.changePending = true;
  impl.changeDeadline.StartAfter(kReportLimitMilliseconds, [&impl] { TakeReportedState(impl); });
  TakeWhenSettled(impl);
}

}  // namespace

void Form::ConnectWindowState() {
  impl_->owner = this;
  GtkWidget* window = impl_->window.get();
  g_signal_connect(window, "window-state-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* event, gpointer data) -> gboolean {
                     Impl& impl = *static_cast<Impl*>(data);
                     const TWindowState before = StateOf(impl.reported);
                     impl.reported = event->new_window_state;
                     // Focus and tiling changes come this way too. A running request takes the
                     // state itself.
                     if (StateOf(impl.reported) != before && !impl.requestRunning) NoteReportedChange(impl);
                     return FALSE;
                   }),
                   impl_.get());
  g_signal_connect(window, "configure-event", G_CALLBACK(+[](GtkWidget*, GdkEventConfigure*, gpointer data) -> gboolean {
                     TakeWhenSettled(*static_cast<Impl*>(data));
                     return FALSE;
                   }),
                   impl_.get());
}

TWindowState Form::WindowState() const { return impl_->state; }

void Form::SetWindowState(TWindowState state) {
  GtkWidget* widget = impl_->window.get();
  GtkWindow* window = GTK_WINDOW(widget);
  const GdkWindowState reported = impl_->reported;
  impl_->state = state;
  if (Reached(reported, state)) {
    TakeReportedState(*impl_, true);
    return;
  }

  impl_->changePending = false;
  impl_->changeDeadline.Cancel();
  RememberSettledSize(*impl_);
  switch (state) {
    case wsFullScreen: gtk_window_fullscreen(window); break;
    case wsMaximized: gtk_window_maximize(window); break;
    case wsMinimized: gtk_window_iconify(window); break;
    case wsNormal:
      if (reported & GDK_WINDOW_STATE_FULLSCREEN) gtk_window_unfullscreen(window);
      if (reported & GDK_WINDOW_STATE_MAXIMIZED) gtk_window_unmaximize(window);
      if (reported & GDK_WINDOW_STATE_ICONIFIED) gtk_window_deiconify(window);
      break;
  }
  // A window not on the screen takes the state when it is shown; its report comes as any other.
  if (!gtk_widget_get_mapped(widget)) return;

  // A Wayland compositor puts the window in its new state once the window has drawn itself in
  // it: a request made before that (a key pressed right after) would be lost.
  struct Drawing {
    GtkWidget* widget;
    TWindowState state;
    bool done = false;
  } drawing{widget, state};
  auto noteDrawing = +[](GdkFrameClock*, gpointer data) {
    auto& drawing = *static_cast<Drawing*>(data);
    if (Reached(gdk_window_get_state(gtk_widget_get_window(drawing.widget)), drawing.state)) drawing.done = true;
  };
  GdkFrameClock* clock = gdk_window_get_frame_clock(gtk_widget_get_window(widget));
  const bool awaitDrawing = GDK_IS_WAYLAND_DISPLAY(gtk_widget_get_display(widget)) && clock != nullptr;
  gulong drawn = 0;
  if (awaitDrawing) drawn = g_signal_connect(clock, "after-paint", G_CALLBACK(noteDrawing), &drawing);

  impl_->requestRunning = true;
  AwaitWindowSystem(widget, [&] {
    return Reached(impl_->reported, state) && SizeSettled(*impl_) && (!awaitDrawing || drawing.done);
  });
  impl_->requestRunning = false;
  if (drawn != 0) g_signal_handler_disconnect(clock, drawn);
  // Carried out, or not within the limit (a window manager that ignores the request, or none): the
  // state is then what the window shows, told once when it is not the one asked for, so that the
  // program does not take for full screen a window that never became one.
  TakeReportedState(*impl_, true);
}

}  // namespace platform
