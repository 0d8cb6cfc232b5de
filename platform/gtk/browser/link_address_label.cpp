#include "platform/gtk/browser/link_address_label.h"

#include <algorithm>

namespace platform::gtk {
namespace {

// Characters kept from each end of a very long address: far more than the label ever shows.
constexpr glong kShownEndCharacters = 1024;

}  // namespace

std::string ShownLinkAddress(const char* address) {
  if (address == nullptr || !g_utf8_validate(address, -1, nullptr)) return "";
  const glong length = g_utf8_strlen(address, -1);
  if (length <= 2 * kShownEndCharacters) return address;
  const char* headEnd = g_utf8_offset_to_pointer(address, kShownEndCharacters);
  const char* tail = g_utf8_offset_to_pointer(address, length - kShownEndCharacters);
  return std::string(address, headEnd) + "…" + tail;
}

LinkAddressLabel::LinkAddressLabel(WebKitWebView* webView)
    : webView_(webView), overlay_(AdoptObject(gtk_overlay_new())), label_(AdoptObject(gtk_label_new(nullptr))) {
  GtkWidget* label = label_.get();
  gtk_label_set_single_line_mode(GTK_LABEL(label), TRUE);
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_widget_set_can_focus(label, FALSE);
  gtk_widget_set_halign(label, GTK_ALIGN_START);
  gtk_widget_set_valign(label, GTK_ALIGN_END);
  // Shown by the pointer only, never by a show-all of the window around it.
  gtk_widget_set_no_show_all(label, TRUE);
  gtk_style_context_add_class(gtk_widget_get_style_context(label), "link-address");

  gtk_container_add(GTK_CONTAINER(overlay_.get()), GTK_WIDGET(webView));
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_.get()), label);
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay_.get()), label, TRUE);
  gtk_widget_show(overlay_.get());

  g_signal_connect(overlay_.get(), "get-child-position",
                   G_CALLBACK(+[](GtkOverlay*, GtkWidget* child, GtkAllocation* allocation, gpointer data) -> gboolean {
                     auto* self = static_cast<LinkAddressLabel*>(data);
                     if (child != self->label_.get()) return FALSE;
                     self->Place(allocation);
                     return TRUE;
                   }),
                   this);

  g_signal_connect(webView, "mouse-target-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitHitTestResult* target, guint, gpointer data) {
                     auto* self = static_cast<LinkAddressLabel*>(data);
                     if (webkit_hit_test_result_context_is_link(target))
                       self->Show(webkit_hit_test_result_get_link_uri(target));
                     else
                       self->Hide();
                   }),
                   this);
  gtk_widget_add_events(GTK_WIDGET(webView), GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
  g_signal_connect(webView, "motion-notify-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventMotion* event, gpointer data) -> gboolean {
                     static_cast<LinkAddressLabel*>(data)->FollowPointer(event->x, event->y);
                     return FALSE;
                   }),
                   this);
  g_signal_connect(webView, "enter-notify-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventCrossing* event, gpointer data) -> gboolean {
                     static_cast<LinkAddressLabel*>(data)->FollowPointer(event->x, event->y);
                     return FALSE;
                   }),
                   this);
  // The engine's word that no link is under the pointer any more comes later, if at all, when the
  // pointer leaves the page: the label goes at once.
  g_signal_connect(webView, "leave-notify-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventCrossing* event, gpointer data) -> gboolean {
                     auto* self = static_cast<LinkAddressLabel*>(data);
                     if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
                     self->pointerInside_ = false;
                     self->Hide();
                     return FALSE;
                   }),
                   this);
}

LinkAddressLabel::~LinkAddressLabel() {
  g_signal_handlers_disconnect_matched(webView_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  g_signal_handlers_disconnect_matched(overlay_.get(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  gtk_widget_destroy(overlay_.get());
}

void LinkAddressLabel::Show(const char* address) {
  // A link's word from the engine may arrive after the pointer has left the page.
  const std::string shown = ShownLinkAddress(address);
  if (!pointerInside_ || shown.empty()) return Hide();
  gtk_label_set_text(GTK_LABEL(label_.get()), shown.c_str());
  // Screen readers get the label's own text: the name travels over the accessibility bus on every
  // hover, and a page must not make that megabytes.
  atk_object_set_name(gtk_widget_get_accessible(label_.get()), shown.c_str());
  // Shown first: a hidden label measures nothing, and its corner depends on its size.
  gtk_widget_show(label_.get());
  atRight_ = PointerNearLeftCorner();
  gtk_widget_set_halign(label_.get(), atRight_ ? GTK_ALIGN_END : GTK_ALIGN_START);
}

void LinkAddressLabel::Hide() {
  if (!gtk_widget_get_visible(label_.get())) return;
  gtk_widget_hide(label_.get());
  gtk_label_set_text(GTK_LABEL(label_.get()), "");
  atk_object_set_name(gtk_widget_get_accessible(label_.get()), "");
}

void LinkAddressLabel::FollowPointer(double x, double y) {
  pointerInside_ = true;
  pointerX_ = x;
  pointerY_ = y;
  if (!gtk_widget_get_visible(label_.get()) || PointerNearLeftCorner() == atRight_) return;
  atRight_ = !atRight_;
  // The alignment names the corner for the style sheet (the overlay's .left and .right); it
  // queues the new place as well.
  gtk_widget_set_halign(label_.get(), atRight_ ? GTK_ALIGN_END : GTK_ALIGN_START);
}

GtkRequisition LinkAddressLabel::Size() const {
  GtkRequisition minimum;
  GtkRequisition natural;
  gtk_widget_get_preferred_size(label_.get(), &minimum, &natural);
  const int page = gtk_widget_get_allocated_width(overlay_.get());
  const int width = std::max(minimum.width, std::min(natural.width, page / 2));
  return {width, std::max(minimum.height, natural.height)};
}

// Near: over the place the label takes at the left, or within its height of it.
bool LinkAddressLabel::PointerNearLeftCorner() const {
  const GtkRequisition size = Size();
  const int page = gtk_widget_get_allocated_height(overlay_.get());
  return pointerX_ < size.width + size.height && pointerY_ >= page - 2 * size.height;
}

void LinkAddressLabel::Place(GtkAllocation* allocation) const {
  const GtkRequisition size = Size();
  allocation->width = size.width;
  allocation->height = size.height;
  allocation->x = atRight_ ? gtk_widget_get_allocated_width(overlay_.get()) - size.width : 0;
  allocation->y = gtk_widget_get_allocated_height(overlay_.get()) - size.height;
}

}  // namespace platform::gtk
