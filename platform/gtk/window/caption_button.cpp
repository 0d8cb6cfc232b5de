/*
 * Defines two GObject types: an event box that serves as a caption button, and the accessible
 * object that stands for it. The button's class names the accessible type, so GTK creates that
 * object itself when the button's accessible is asked for. A "click" action then goes from
 * do_action to PostClick and on to the handler kept with the control.
 */
#include "platform/gtk/window/caption_button.h"

#include "platform/gtk/window/posted_click.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

namespace {

// The caption button as assistive tools see it.
struct QuelvoCaptionButtonAccessible {
  GtkContainerAccessible parent;
};
struct QuelvoCaptionButtonAccessibleClass {
  GtkContainerAccessibleClass parent;
};

// Declared ahead because the type definition below names it before its body appears.
void quelvo_caption_button_accessible_action_init(AtkActionIface* action);

G_DEFINE_TYPE_WITH_CODE(QuelvoCaptionButtonAccessible, quelvo_caption_button_accessible, GTK_TYPE_CONTAINER_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, quelvo_caption_button_accessible_action_init))

void quelvo_caption_button_accessible_init(QuelvoCaptionButtonAccessible*) {}

void quelvo_caption_button_accessible_class_init(QuelvoCaptionButtonAccessibleClass* klass) {
  ATK_OBJECT_CLASS(klass)->initialize = +[](AtkObject* accessible, gpointer widget) {
    // The parent's step ties the accessible to its widget, so it runs first; the role is then set
    // over the one it chose.
    ATK_OBJECT_CLASS(quelvo_caption_button_accessible_parent_class)->initialize(accessible, widget);
    atk_object_set_role(accessible, ATK_ROLE_PUSH_BUTTON);
  };
}

constexpr char kClick[] = "click";

// The action returns at once: the click is posted, so that the caller is answered before the
// handler runs and whatever dialog it opens can be read and answered in turn.
void quelvo_caption_button_accessible_action_init(AtkActionIface* action) {
  action->get_n_actions = +[](AtkAction*) -> gint { return 1; };
  action->get_name = +[](AtkAction*, gint index) -> const gchar* { return index == 0 ? kClick : nullptr; };
  action->do_action = +[](AtkAction* self, gint index) -> gboolean {
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(self));
    // The widget is null once the button is destroyed while a tool still holds the accessible. A
    // hidden or insensitive button refuses the action, as it would refuse the mouse.
    if (index != 0 || widget == nullptr || !gtk_widget_is_sensitive(widget) || !gtk_widget_get_visible(widget))
      return FALSE;
    platform::gtk::PostClick(widget);
    return TRUE;
  };
}

struct QuelvoCaptionButton {
  GtkEventBox parent;
};
struct QuelvoCaptionButtonClass {
  GtkEventBoxClass parent;
};

G_DEFINE_TYPE(QuelvoCaptionButton, quelvo_caption_button, GTK_TYPE_EVENT_BOX)

void quelvo_caption_button_init(QuelvoCaptionButton*) {}

void quelvo_caption_button_class_init(QuelvoCaptionButtonClass* klass) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), quelvo_caption_button_accessible_get_type());
}

}  // namespace

namespace platform::gtk {

// GtkBuilder finds classes by their registered names, so this has to run before form data that
// uses the button is loaded.
void RegisterCaptionButton() { g_type_ensure(quelvo_caption_button_get_type()); }

}  // namespace platform::gtk
