#pragma once

#include <string_view>

namespace platform {

// Makes the faces of a font file available to this program (not to other programs: the desktop
// offers no way to lend a face to the whole session). Returns how many faces were added; 0 when
// the file is missing or is no font.
int AddFontResource(std::string_view path);

}  // namespace platform
