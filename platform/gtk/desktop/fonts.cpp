#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <string>

namespace platform {

int AddFontResource(std::string_view path) {
  const std::string file(path);
  FcFontSet* before = FcConfigGetFonts(nullptr, FcSetApplication);
  const int known = before != nullptr ? before->nfont : 0;
  if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str()))) return 0;
  FcFontSet* after = FcConfigGetFonts(nullptr, FcSetApplication);
  const int added = (after != nullptr ? after->nfont : 0) - known;
  // Text already laid out keeps its faces; text laid out from now on sees the new ones.
  PangoFontMap* fonts = pango_cairo_font_map_get_default();
  if (added > 0 && PANGO_IS_FC_FONT_MAP(fonts)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fonts));
  return added > 0 ? added : 0;
}

}  // namespace platform
