/*
 * Turns one picture into a list of ARGB pixmaps, smallest first, by scaling it to each panel size
 * it is large enough for. The results are owned references, not floating ones, so adding a pixmap
 * to the list leaves the caller's handle valid.
 */
#include "platform/gtk/desktop/status_notifier_pixmaps.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gtk {

namespace {

// Panels draw tray icons at these sizes (the longer side); a picture is never blown up.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64};

}  // namespace

GVariantPtr StatusNotifierPixmap(GdkPixbuf* picture, int width, int height) {
  GObjectPtr<GdkPixbuf> scaled(gdk_pixbuf_scale_simple(picture, width, height, GDK_INTERP_BILINEAR));
  const bool alpha = gdk_pixbuf_get_has_alpha(scaled.get());
  const int channels = gdk_pixbuf_get_n_channels(scaled.get());
  const int stride = gdk_pixbuf_get_rowstride(scaled.get());
  const guint8* pixels = gdk_pixbuf_read_pixels(scaled.get());
  std::vector<std::uint8_t> argb;
  argb.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Rows start a stride apart, which may be more than width times channels because of padding.
    const guint8* pixel = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x, pixel += channels) {
      // Bytes are written one by one as A, R, G, B, so the order does not depend on the processor;
      // a picture without alpha is opaque.
      argb.push_back(alpha ? pixel[3] : 0xff);
      argb.push_back(pixel[0]);
      argb.push_back(pixel[1]);
      argb.push_back(pixel[2]);
    }
  }
  GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
  return GVariantPtr(g_variant_ref_sink(g_variant_new("(ii@ay)", width, height, bytes)));
}

GVariantPtr StatusNotifierPixmaps(GdkPixbuf* picture) {
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  if (picture != nullptr) {
    const int width = gdk_pixbuf_get_width(picture);
    const int height = gdk_pixbuf_get_height(picture);
    const int longer = std::max(width, height);
    for (int size : kSizes) {
      if (size > longer) break;
      // The longer side becomes size: 100 × 50 at 16 gives 16 × 8. For 200 × 5 the height would be
      // 5 * 16 / 200 = 0, so it is raised to 1.
      GVariantPtr pixmap = StatusNotifierPixmap(picture, std::max(1, width * size / longer),
                                                std::max(1, height * size / longer));
      g_variant_builder_add_value(&pixmaps, pixmap.get());
    }
    // A picture below 16 left the loop at once and is given at its own size.
    if (longer < kSizes[0]) {
      GVariantPtr pixmap = StatusNotifierPixmap(picture, width, height);
      g_variant_builder_add_value(&pixmaps, pixmap.get());
    }
  }
  return GVariantPtr(g_variant_ref_sink(g_variant_builder_end(&pixmaps)));
}

}  // namespace platform::gtk
