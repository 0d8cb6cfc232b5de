/*
 * Builds a window from a GtkBuilder resource, styles it from a CSS resource and gives access to
 * its widgets by name. The form keeps the builder, the style provider and the window together;
 * lookups go through the builder, and a wrong name or widget type throws.
 */
#include "platform/form.h"

#include "platform/gtk/glib_handles.h"
#include "platform/gtk/program_resources.h"

#include <gtk/gtk.h>

#include <stdexcept>
#include <string>

namespace platform {

bool Control::Visible() const { return gtk_widget_get_visible(widget_); }

void Control::SetVisible(bool visible) { gtk_widget_set_visible(widget_, visible); }

// Visible reads the widget's own flag only; this also needs every parent to be visible and the
// widget to be mapped.
bool Control::IsShowing() const { return gtk_widget_is_visible(widget_) && gtk_widget_get_mapped(widget_); }

std::string Label::Caption() const { return gtk_label_get_text(GTK_LABEL(widget_)); }

void Label::SetCaption(std::string_view caption) {
  gtk_label_set_text(GTK_LABEL(widget_), std::string(caption).c_str());
}

struct Form::Impl {
  gtk::GObjectPtr<GtkBuilder> builder;
  gtk::GObjectPtr<GtkCssProvider> style;
  gtk::GObjectPtr<GtkWidget> window;  // our own reference: the window manager may destroy it first

  ~Impl() {
    // GTK keeps its own reference to a toplevel window, so dropping ours would not close it. The
    // window is null when the constructor threw before finding it.
    if (window) gtk_widget_destroy(window.get());
  }
};

Form::Form(std::string_view formResource, std::string_view styleResource, std::string_view windowName)
    : impl_(std::make_unique<Impl>()) {
  // Must come first: the builder and the style sheet are both read from these resources.
  gtk::RegisterProgramResources();
  impl_->builder = gtk::AdoptObject(gtk_builder_new_from_resource(std::string(formResource).c_str()));
  GObject* window = gtk_builder_get_object(impl_->builder.get(), std::string(windowName).c_str());
  if (window == nullptr || !GTK_IS_WINDOW(window))
    throw std::runtime_error("form data has no window named " + std::string(windowName));
  // The builder returns the object without a reference for the caller, so one is added for the
  // handle to own.
  impl_->window.reset(GTK_WIDGET(g_object_ref(window)));

  impl_->style = gtk::AdoptObject(gtk_css_provider_new());
  gtk_css_provider_load_from_resource(impl_->style.get(), std::string(styleResource).c_str());
  // The style applies to the whole screen, so its rules reach the program's other windows there
  // too.
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(impl_->window.get()),
                                            GTK_STYLE_PROVIDER(impl_->style.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

Form::~Form() {
  // The screen holds its own reference to the provider and would go on using it. This runs before
  // impl_ is destroyed, while the window can still tell its screen.
  gtk_style_context_remove_provider_for_screen(gtk_widget_get_screen(impl_->window.get()),
                                               GTK_STYLE_PROVIDER(impl_->style.get()));
}

Control Form::FindControl(std::string_view name) const {
  GObject* object = gtk_builder_get_object(impl_->builder.get(), std::string(name).c_str());
  if (object == nullptr || !GTK_IS_WIDGET(object))
    throw std::runtime_error("form data has no control named " + std::string(name));
  return Control(GTK_WIDGET(object));
}

Label Form::FindLabel(std::string_view name) const {
  Control control = FindControl(name);
  if (!GTK_IS_LABEL(control.Widget())) throw std::runtime_error(std::string(name) + " is not a label");
  return Label(control.Widget());
}

std::string Form::Caption() const {
  const char* title = gtk_window_get_title(GTK_WINDOW(impl_->window.get()));
  // A window without a title gives null, which a std::string cannot be made from.
  return title != nullptr ? title : "";
}

void Form::SetCaption(std::string_view caption) {
  gtk_window_set_title(GTK_WINDOW(impl_->window.get()), std::string(caption).c_str());
}

void Form::Show() {
  // Runs on each call, even for a window already shown, and before the window is presented, so
  // changes made by the handler are there when it appears.
  if (OnShow) OnShow();
  gtk_window_present(GTK_WINDOW(impl_->window.get()));
}

bool Form::IsShowing() const { return gtk_widget_get_mapped(impl_->window.get()); }

NativeWidget* Form::Window() const { return impl_->window.get(); }

}  // namespace platform
