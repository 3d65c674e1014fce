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

    // Screen pixels per device-independent pixel (dp). A browser knows it (its
    // CSS pixel is a dp) and sets it; until then, or after SetDpScale(0), the
    // screen's shorter side counts as 400 dp, a phone's width.
    static float dpScale();
    static void SetDpScale(float pixelsPerDp);
    static bool portrait() { return height() > width(); }
};

} // namespace pf
