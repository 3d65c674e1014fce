#include "platform/render/Screen.h"

#include <algorithm>

namespace pf {
namespace {

int g_width = 1280;
int g_height = 720;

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

} // namespace pf
