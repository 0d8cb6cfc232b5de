// The picture as a StatusNotifierItem's pixmaps: the sizes a panel gets and the byte order of
// its pixels (ARGB, network byte order), which a panel draws as it reads them.

#include "platform/gtk/desktop/status_notifier_pixmaps.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using platform::gtk::GObjectPtr;
using platform::gtk::GVariantPtr;

// One picture size and the exact list of pixmap sizes expected for it, in order.
struct PixmapsCase {
  const char* name;
  int width, height;
  std::vector<std::pair<int, int>> sizes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const PixmapsCase& c, std::ostream* out) { *out << c.name; }

class Pixmaps : public testing::TestWithParam<PixmapsCase> {};

TEST_P(Pixmaps, ComeAtThePanelSizesNeverLargerThanThePictureWithEveryPixelAsARGB) {
  const PixmapsCase& c = GetParam();
  GObjectPtr<GdkPixbuf> picture(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, c.width, c.height));
  // Four different channel values make any swap visible: BGRA order would read 33 22 11 44 instead
  // of 44 11 22 33.
  gdk_pixbuf_fill(picture.get(), 0x11223344);  // red 0x11, green 0x22, blue 0x33, alpha 0x44

  const GVariantPtr pixmaps = platform::gtk::StatusNotifierPixmaps(picture.get());
  ASSERT_TRUE(g_variant_is_of_type(pixmaps.get(), G_VARIANT_TYPE("a(iiay)")));
  std::vector<std::pair<int, int>> sizes;
  for (gsize i = 0; i < g_variant_n_children(pixmaps.get()); ++i) {
    gint32 width = 0, height = 0;
    GVariant* bytes = nullptr;
    // "@ay" hands out a new reference to the byte array, which `owned` releases at the end of each
    // round.
    g_variant_get_child(pixmaps.get(), i, "(ii@ay)", &width, &height, &bytes);
    const GVariantPtr owned(bytes);
    sizes.emplace_back(width, height);
    gsize length = 0;
    const auto* argb = static_cast<const guint8*>(g_variant_get_fixed_array(bytes, &length, 1));
    // Checked before the pixels are read, as the loop below steps through `length` in fours. It
    // also rules out row padding.
    ASSERT_EQ(length, static_cast<gsize>(width) * height * 4) << width << "x" << height;
    for (gsize pixel = 0; pixel < length; pixel += 4)
      ASSERT_EQ(std::vector<guint8>(argb + pixel, argb + pixel + 4), (std::vector<guint8>{0x44, 0x11, 0x22, 0x33}))
          << "pixel " << pixel / 4 << " of " << width << "x" << height;
  }
  EXPECT_EQ(sizes, c.sizes);
}

// The longer side takes the panel size and the other follows in proportion: 30 x 60 at 48 gives 30
// * 48 / 60 = 24, so 24 x 48, while 64 is left out as larger than 60. A picture below 16 comes
// once, in its own size.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Pixmaps,
    testing::Values(PixmapsCase{"Square", 256, 256, {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}},
                    PixmapsCase{"Wide", 40, 20, {{16, 8}, {22, 11}, {24, 12}, {32, 16}}},
                    PixmapsCase{"Tall", 30, 60, {{8, 16}, {11, 22}, {12, 24}, {16, 32}, {24, 48}}},
                    PixmapsCase{"SmallerThanEverySize", 10, 12, {{10, 12}}}),
    [](const testing::TestParamInfo<PixmapsCase>& info) { return std::string(info.param.name); });

// Three bytes per pixel go in and four come out, so the alpha byte has to be supplied as 0xff.
TEST(Pixmaps, OfAPictureWithoutAlphaAreOpaque) {
  GObjectPtr<GdkPixbuf> picture(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 16, 16));
  gdk_pixbuf_fill(picture.get(), 0x112233ff);
  const GVariantPtr pixmap = platform::gtk::StatusNotifierPixmap(picture.get(), 16, 16);
  GVariantPtr bytes(g_variant_get_child_value(pixmap.get(), 2));
  gsize length = 0;
  const auto* argb = static_cast<const guint8*>(g_variant_get_fixed_array(bytes.get(), &length, 1));
  ASSERT_EQ(length, 16u * 16 * 4);
  EXPECT_EQ(std::vector<guint8>(argb, argb + 4), (std::vector<guint8>{0xff, 0x11, 0x22, 0x33}));
}

// The result is still an array, only without elements; a null variant could not be counted.
TEST(Pixmaps, OfNoPictureAreNone) {
  EXPECT_EQ(g_variant_n_children(platform::gtk::StatusNotifierPixmaps(nullptr).get()), 0u);
}

}  // namespace
