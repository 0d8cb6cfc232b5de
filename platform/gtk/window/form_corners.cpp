// The window's corners: rounded by shaping the window, where the window system shapes windows
// (X11). Wayland has no shaped windows: there the window leaves its corners transparent instead.

#include "platform/gtk/window/form_impl.h"

#include <gdk/gdkwayland.h>

#include <cmath>
#include <memory>

namespace platform {
namespace {

struct CairoRegionDestroy {
  void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
};
using CairoRegionPtr = std::unique_ptr<cairo_region_t, CairoRegionDestroy>;

int CornerRadius(TCornerPreference preference) {
  switch (preference) {
    case cpRound: return 8;
    case cpRoundSmall: return 4;
    default: return 0;
  }
}

// A rectangle with quarter circles of `radius` cut out at its corners, row by row.
CairoRegionPtr RoundedRectangle(int width, int height, int radius) {
  CairoRegionPtr region(cairo_region_create());
  const cairo_rectangle_int_t middle{0, radius, width, height - 2 * radius};
  cairo_region_union_rectangle(region.get(), &middle);
  for (int row = 0; row < radius; ++row) {
    const double fromCentre = radius - row - 0.5;
    const int inset = static_cast<int>(std::lround(radius - std::sqrt(radius * radius - fromCentre * fromCentre)));
    const cairo_rectangle_int_t top{inset, row, width - 2 * inset, 1};
    const cairo_rectangle_int_t bottom{inset, height - 1 - row, width - 2 * inset, 1};
    cairo_region_union_rectangle(region.get(), &top);
    cairo_region_union_rectangle(region.get(), &bottom);
  }
  return region;
}

void ApplyCornerShape(Form::Impl& impl) {
  GtkWidget* window = impl.window.get();
  GdkWindow* native = gtk_widget_get_window(window);
  if (native == nullptr || !gdk_display_supports_shapes(gtk_widget_get_display(window))) return;
  const int width = gdk_window_get_width(native);
  const int height = gdk_window_get_height(native);
  const int radius = CornerRadius(impl.cornerPreference);
  if (width == impl.shapedWidth && height == impl.shapedHeight && radius == impl.shapedRadius) return;
  impl.shapedWidth = width;
  impl.shapedHeight = height;
  impl.shapedRadius = radius;
  if (radius == 0 || width < 2 * radius || height < 2 * radius) {
    gtk_widget_shape_combine_region(window, nullptr);
    return;
  }
  gtk_widget_shape_combine_region(window, RoundedRectangle(width, height, radius).get());
}

// Once the window has drawn itself, what lies outside the rounded rectangle is cleared; the
// window's transparent visual lets the compositor show what lies behind the corners. The window
// tells the compositor which part of it is opaque: the rounded rectangle, not the whole window
// that the toolkit declares for its black background (the compositor would leave the corners
// black). The toolkit declares its own as the window's size or style changes, always before the
// window draws itself again, so that the one set here is what the compositor gets with the frame.
void ConnectTransparentCorners(GtkWidget* window, Form::Impl& impl) {
  if (GdkVisual* transparent = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window)))
    gtk_widget_set_visual(window, transparent);
  auto clearCorners = +[](GtkWidget* widget, cairo_t* cr, gpointer data) -> gboolean {
    const int radius = CornerRadius(static_cast<Form::Impl*>(data)->cornerPreference);
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    const cairo_rectangle_int_t whole{0, 0, width, height};
    GdkWindow* native = gtk_widget_get_window(widget);
    if (radius == 0 || width < 2 * radius || height < 2 * radius) {
      const CairoRegionPtr opaque(cairo_region_create_rectangle(&whole));
      if (native != nullptr) gdk_window_set_opaque_region(native, opaque.get());
      return FALSE;
    }
    const CairoRegionPtr rounded = RoundedRectangle(width, height, radius);
    if (native != nullptr) gdk_window_set_opaque_region(native, rounded.get());
    const CairoRegionPtr corners(cairo_region_create_rectangle(&whole));
    cairo_region_subtract(corners.get(), rounded.get());
    gdk_cairo_region(cr, corners.get());
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    return FALSE;
  };
  g_signal_connect_after(window, "draw", G_CALLBACK(clearCorners), &impl);
}

bool OnWayland(GtkWidget* window) { return GDK_IS_WAYLAND_DISPLAY(gtk_widget_get_display(window)); }

}  // namespace

void Form::ConnectCorners() {
  if (OnWayland(impl_->window.get())) return ConnectTransparentCorners(impl_->window.get(), *impl_);
  auto reshape = +[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
    ApplyCornerShape(*static_cast<Impl*>(data));
    return FALSE;
  };
  g_signal_connect(impl_->window.get(), "configure-event", G_CALLBACK(reshape), impl_.get());
  g_signal_connect(impl_->window.get(), "map-event", G_CALLBACK(reshape), impl_.get());
}

void Form::SetCornerPreference(TCornerPreference preference) {
  impl_->cornerPreference = preference;
  if (OnWayland(impl_->window.get()))
    gtk_widget_queue_draw(impl_->window.get());
  else
    ApplyCornerShape(*impl_);
}

TCornerPreference Form::CornerPreference() const { return impl_->cornerPreference; }

}  // namespace platform
