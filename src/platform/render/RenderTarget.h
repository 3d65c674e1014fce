#pragma once
// An off-screen colour image the camera's post effects draw into and read
// from, with an optional depth buffer. The graphics device (see Graphics.h)
// holds the pixels; without one (headless runs) a target is only its size.
// The screen itself is a target too: the one made by ForScreen, which the
// device takes as the window's picture.

#include <cstdint>
#include <memory>

namespace pf {

class RenderTarget {
  public:
    // Creates the image on the current device: width × height pixels, depthBits 0, 16 or 24.
    RenderTarget(int width, int height, int depthBits = 0);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // The window's picture, of that size; it is never created or released.
    static std::unique_ptr<RenderTarget> ForScreen(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }
    bool isScreen() const { return screen_; }
    // The device's name for the image; 0 with no device.
    uint32_t handle() const { return handle_; }

    // Tells the device the pixels are no longer needed (nothing is read back).
    void DiscardContents();

  private:
    RenderTarget() = default;
    int width_ = 1;
    int height_ = 1;
    int depthBits_ = 0;
    bool screen_ = false;
    uint32_t handle_ = 0;
    uint64_t deviceSerial_ = 0; // the device that made it; another one must not release it
};

} // namespace pf
