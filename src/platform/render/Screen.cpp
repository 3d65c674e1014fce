/*
 * Keeps the screen size and dp scale in globals shared by the whole program.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace pf {
namespace {

int g_width = 1280;
int g_height = 720;
float g_dpScale = 0.0f;
constexpr float kShorterSideDp = 400.0f;

} // namespace

int Screen::width() {
    return g_width;
}
int Screen::height() {
    return g_height;
}

void Screen::SetSize(int width, int height) {
    g_width = std::max(width, 1);
    g_height = std::max(height, 1);
}

float Screen::dpScale() {
    if (g_dpScale > 0.0f) return g_dpScale;
    // At the default 1280 x 720 this gives 720 / 400 = 1.8.
    return static_cast<float>(std::min(g_width, g_height)) / kShorterSideDp;
}

void Screen::SetDpScale(float pixelsPerDp) {
    // A negative scale counts as unset too.
    g_dpScale = pixelsPerDp > 0.0f ? pixelsPerDp : 0.0f;
}

} // namespace pf
