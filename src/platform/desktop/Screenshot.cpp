/*
 * Copies the window's back buffer into memory, turns the rows over and has stb encode them as an
 * RGB PNG. The implementation macro makes this the place where stb's writer is compiled.
 */
#include "platform/desktop/Screenshot.h"

#include "platform/core/Log.h"
#include "platform/gles/GlState.h"

#include <epoxy/gl.h>

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace pf::desktop {

bool WriteScreenshot(const std::string& path, int widthPx, int heightPx) {
    const size_t row = static_cast<size_t>(widthPx) * 3;
    std::vector<unsigned char> pixels(row * static_cast<size_t>(heightPx));
    // GL_BACK names a buffer of the default framebuffer only, so that one must be bound before
    // glReadBuffer.
    gles::GlState::BindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // GL pads rows to 4 bytes by default: a 5 pixel row of 15 bytes would take 16 and overrun the
    // tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, widthPx, heightPx, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom to top; a PNG's top to bottom.
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < heightPx; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(heightPx - 1 - y)),
                    row, flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
    if (!stbi_write_png(path.c_str(), widthPx, heightPx, 3, flipped.data(), static_cast<int>(row))) {
        Log::Error("cannot write the screenshot " + path);
        return false;
    }
    return true;
}

} // namespace pf::desktop
