#pragma once
// Reads the window's picture back and writes it as a PNG (tests, the README's picture).

#include <string>

namespace pf::desktop {

// Reads the back buffer of the current context, before it is swapped; false with one error line.
bool WriteScreenshot(const std::string& path, int widthPx, int heightPx);

} // namespace pf::desktop
