/*
 * Scales reference units to screen pixels by width or height: 1920 pixels over 960 gives 2, and a
 * non-positive reference gives 1.
 */
#include "platform/Canvas.h"

#include "platform/Screen.h"

namespace pf {

float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::MatchWidth)
        return referenceResolution.x > 0.0f ? static_cast<float>(Screen::width()) / referenceResolution.x
                                            : 1.0f;
    return referenceResolution.y > 0.0f ? static_cast<float>(Screen::height()) / referenceResolution.y : 1.0f;
}

} // namespace pf
