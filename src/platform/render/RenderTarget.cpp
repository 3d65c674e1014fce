/*
 * Ties an image on the graphics device to an object's lifetime: the constructor asks the current
 * device for it and the destructor gives it back.
 */
#include "platform/render/RenderTarget.h"

#include "platform/render/Graphics.h"

namespace pf {

RenderTarget::RenderTarget(int width, int height, int depthBits)
    : width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height), depthBits_(depthBits) {
    if (GraphicsDevice* d = Graphics::device()) {
        handle_ = d->CreateTarget(width_, height_, depthBits_);
        deviceSerial_ = Graphics::serial();
    }
}

RenderTarget::~RenderTarget() {
    // Unset first, so that Graphics does not keep a dead target active.
    if (Graphics::activeTarget() == this) Graphics::SetActiveTarget(nullptr);
    if (screen_ || handle_ == 0) return;
    if (GraphicsDevice* d = Graphics::device(); d && deviceSerial_ == Graphics::serial())
        d->ReleaseTarget(handle_);
}

std::unique_ptr<RenderTarget> RenderTarget::ForScreen(int width, int height) {
    // The private constructor, which make_unique cannot reach, asks the device for nothing, so
    // handle_ stays 0.
    std::unique_ptr<RenderTarget> t(new RenderTarget());
    t->width_ = width < 1 ? 1 : width;
    t->height_ = height < 1 ? 1 : height;
    t->screen_ = true;
    return t;
}

void RenderTarget::DiscardContents() {
    if (GraphicsDevice* d = Graphics::device()) d->Discard(*this);
}

} // namespace pf
