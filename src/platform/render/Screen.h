#pragma once
// The size of the screen in pixels. The backend sets it when the window opens
// or changes; a headless run keeps the default 1280 x 720.

namespace pf {

class Screen {
public:
    static int width();
    static int height();
    // Sizes below 1 pixel are held at 1, so a minimised window never divides by zero.
    static void SetSize(int width, int height);
};

} // namespace pf
