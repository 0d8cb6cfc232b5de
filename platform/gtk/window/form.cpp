/*
 * Builds a window from form data and style resources and passes its events on to the program's
 * handlers. The constructor registers what the form data needs, loads it, connects the window's
 * signals and then installs the style sheet. The Find methods look widgets up by name in the
 * builder and throw when the name or kind is wrong. A close request asks OnCloseQuery, tells
 * OnClose and hides the window, which for the main form also ends the program. ReleaseHandlers
 * undoes the connections and drops waiting calls, and the destructor relies on it.
 */
#include "platform/form.h"

#include "platform/application.h"
#include "platform/gtk/desktop/own_decorations.h"
#include "platform/gtk/window/caption_button.h"
#include "platform/gtk/window/control_handlers.h"
#include "platform/gtk/window/form_impl.h"
#include "platform/gtk/gdk_event_handle.h"
#include "platform/gtk/window/label_text.h"
#include "platform/gtk/window/main_form_mark.h"
#include "platform/gtk/program_resources.h"

#include <gtk/gtk.h>

#include <stdexcept>
#include <string>

namespace platform {
namespace {

// Hints are what screen readers read out for a control.
void NameControlsByTheirHints(GtkBuilder* builder) {
  // The list is ours to free but the objects in it are not, hence g_slist_free alone at the end.
  GSList* objects = gtk_builder_get_objects(builder);
  for (GSList* item = objects; item != nullptr; item = item->next) {
    if (!GTK_IS_WIDGET(item->data)) continue;
    gtk::GCharPtr hint(gtk_widget_get_tooltip_text(GTK_WIDGET(item->data)));
    if (hint) atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(item->data)), hint.get());
  }
  g_slist_free(objects);
}

// The button press being handled, which a drag of the window manager takes over.
struct DragStart {
  gint button = GDK_BUTTON_PRIMARY;
  gint x = 0;
  gint y = 0;
  guint32 time = GDK_CURRENT_TIME;
};

// Starts from the pointer's present place and the primary button, and replaces all four values
// together when the current event has both a button and a position. A drag begun outside a mouse
// event thus still gets usable values.
DragStart CurrentPress() {
  DragStart start;
  const TPoint pointer = CursorPos();
  start.x = pointer.X;
  start.y = pointer.Y;
  const gtk::GdkEventPtr event = gtk::CurrentEvent();
  if (event == nullptr) return start;
  double x = 0;
  double y = 0;
  guint button = 0;
  if (gdk_event_get_button(event.get(), &button) && gdk_event_get_root_coords(event.get(), &x, &y)) {
    start.button = static_cast<gint>(button);
    start.x = static_cast<gint>(x);
    start.y = static_cast<gint>(y);
    start.time = gdk_event_get_time(event.get());
  }
  return start;
}

}  // namespace

Form::Form(std::string_view formResource, std::string_view styleResource, std::string_view windowName)
    : impl_(std::make_unique<Impl>()) {
  // Both registrations come before the builder: it reads the form from the program's resources and
  // looks up the caption button's type by name.
  gtk::RegisterProgramResources();
  gtk::RegisterCaptionButton();
  impl_->builder = gtk::AdoptObject(gtk_builder_new_from_resource(std::string(formResource).c_str()));
  GObject* window = gtk_builder_get_object(impl_->builder.get(), std::string(windowName).c_str());
  if (window == nullptr || !GTK_IS_WINDOW(window))
    throw std::runtime_error("form data has no window named " + std::string(windowName));
  // The builder only lends the object, so the form takes a reference of its own.
  impl_->window.reset(GTK_WIDGET(g_object_ref(window)));

  NameControlsByTheirHints(impl_->builder.get());
  if (!gtk_window_get_decorated(GTK_WINDOW(impl_->window.get()))) gtk::KeepDecorationsOwn(GTK_WINDOW(impl_->window.get()));
  ConnectWindowState();
  ConnectCorners();
  ConnectKeyPreview();
  g_signal_connect(impl_->window.get(), "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     static_cast<Form*>(data)->CloseRequested();
                     // TRUE stops GTK's default answer, which would destroy the window;
                     // CloseRequested has already decided whether it is hidden.
                     return TRUE;
                   }),
                   this);
  g_signal_connect(impl_->window.get(), "notify::is-active", G_CALLBACK(+[](GtkWindow* window, GParamSpec*, gpointer data) {
                     auto* self = static_cast<Form*>(data);
                     if (!gtk_window_is_active(window)) return;
                     // OnActivate is looked up when the delivery runs, so a handler cleared in the
                     // meantime is not called.
                     self->impl_->delivery.Deliver([self] {
                       if (self->OnActivate) self->OnActivate();
                     });
                   }),
                   this);

  impl_->style = gtk::AdoptObject(gtk_css_provider_new());
  gtk_css_provider_load_from_resource(impl_->style.get(), std::string(styleResource).c_str());
  // The sheet applies to the whole screen, and so to the program's other windows too, until the
  // destructor removes it.
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(impl_->window.get()),
                                            GTK_STYLE_PROVIDER(impl_->style.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

Form::~Form() {
  // First of all, while impl_ is whole: signals and waiting calls hold plain pointers to the form
  // and to impl_.
  ReleaseHandlers();
  gtk_style_context_remove_provider_for_screen(gtk_widget_get_screen(impl_->window.get()),
                                               GTK_STYLE_PROVIDER(impl_->style.get()));
}

void Form::ReleaseHandlers() {
  // The window's own handlers have the form or what it keeps as their data.
  g_signal_handlers_disconnect_by_data(impl_->window.get(), this);
  // Handlers are matched by their data pointer, so those connected with impl_ need a pass of their
  // own.
  g_signal_handlers_disconnect_by_data(impl_->window.get(), impl_.get());
  // With the signals gone nothing new can be queued from them; now the timer and the calls already
  // waiting are dropped.
  impl_->changeDeadline.Cancel();
  impl_->delivery.DropWaiting();
  impl_->stateDelivery.DropWaiting();
  impl_->changePending = false;
  GSList* objects = gtk_builder_get_objects(impl_->builder.get());
  for (GSList* item = objects; item != nullptr; item = item->next)
    if (GTK_IS_WIDGET(item->data)) gtk::ReleaseControlHandlers(GTK_WIDGET(item->data));
  g_slist_free(objects);
  // A handler of the window already waiting for its turn finds none of these.
  OnWindowStateChange = nullptr;
  OnKeyDown = nullptr;
  OnShow = nullptr;
  OnActivate = nullptr;
  OnCloseQuery = nullptr;
  OnClose = nullptr;
}

// A missing name throws here and does not give an empty control, so a mismatch between code and
// form data shows at the first lookup.
Control Form::FindControl(std::string_view name) const {
  GObject* object = gtk_builder_get_object(impl_->builder.get(), std::string(name).c_str());
  if (object == nullptr || !GTK_IS_WIDGET(object))
    throw std::runtime_error("form data has no control named " + std::string(name));
  return Control(GTK_WIDGET(object));
}

Label Form::FindLabel(std::string_view name) const {
  Control control = FindControl(name);
  if (gtk::LabelText(control.Widget()) == nullptr) throw std::runtime_error(std::string(name) + " is not a label");
  return Label(control.Widget());
}

MenuItem Form::FindMenuItem(std::string_view name) const {
  Control control = FindControl(name);
  if (!GTK_IS_MENU_ITEM(control.Widget())) throw std::runtime_error(std::string(name) + " is not a menu item");
  return MenuItem(control.Widget());
}

PopupMenu Form::FindMenu(std::string_view name) const {
  Control control = FindControl(name);
  if (!GTK_IS_MENU(control.Widget())) throw std::runtime_error(std::string(name) + " is not a menu");
  // The menu is also given the form's window.
  return PopupMenu(control.Widget(), impl_->window.get());
}

std::string Form::Caption() const {
  const char* title = gtk_window_get_title(GTK_WINDOW(impl_->window.get()));
  return title != nullptr ? title : "";
}

void Form::SetCaption(std::string_view caption) {
  gtk_window_set_title(GTK_WINDOW(impl_->window.get()), std::string(caption).c_str());
}

// Realizing creates the native window without putting it on the screen.
void Form::HandleNeeded() { gtk_widget_realize(impl_->window.get()); }

void Form::Show() {
  // OnShow runs at each call, even if the window is already showing, and before the window is
  // presented, so that it can still prepare the contents.
  if (OnShow) OnShow();
  gtk_window_present(GTK_WINDOW(impl_->window.get()));
}

bool Form::IsShowing() const { return gtk_widget_get_mapped(impl_->window.get()); }

int Form::Width() const {
  int width = 0;
  gtk_window_get_size(GTK_WINDOW(impl_->window.get()), &width, nullptr);
  return width;
}

int Form::Height() const {
  int height = 0;
  gtk_window_get_size(GTK_WINDOW(impl_->window.get()), nullptr, &height);
  return height;
}

void Form::Minimize() { gtk_window_iconify(GTK_WINDOW(impl_->window.get())); }

void Form::BeginMoveDrag() {
  const DragStart start = CurrentPress();
  gtk_window_begin_move_drag(GTK_WINDOW(impl_->window.get()), start.button, start.x, start.y, start.time);
}

void Form::BeginResizeDrag(TWindowEdge edge) {
  const DragStart start = CurrentPress();
  // Bottom gives the south edge; any other value is taken as the right-hand one.
  gtk_window_begin_resize_drag(GTK_WINDOW(impl_->window.get()),
                               edge == TWindowEdge::Bottom ? GDK_WINDOW_EDGE_SOUTH : GDK_WINDOW_EDGE_EAST,
                               start.button, start.x, start.y, start.time);
}

void Form::CloseRequested() {
  // Without an OnCloseQuery handler the close is allowed. A refusal leaves the window showing and
  // OnClose uncalled.
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(canClose);
  if (!canClose) return;
  if (OnClose) OnClose();
  gtk_widget_hide(impl_->window.get());
  // RunApplication sets this mark on the main form while the event loop runs. Any other form is
  // merely hidden and can be shown again.
  if (g_object_get_data(G_OBJECT(impl_->window.get()), gtk::kMainFormKey) != nullptr) TerminateApplication();
}

NativeWidget* Form::Window() const { return impl_->window.get(); }

}  // namespace platform
