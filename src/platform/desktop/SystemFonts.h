#pragma once
// The desktop's fonts, found by fontconfig: IPAexGothic first, else any font
// listed for Japanese; FontAwesome for the icons, else its usual Debian paths.

#include "platform/gles/FontAtlas.h"

namespace pf::desktop {

gles::FontFiles SystemFonts();

} // namespace pf::desktop
