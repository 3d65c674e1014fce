/*
 * Turns the current screen size into one layout scale, worked out afresh on each call, so a resize
 * needs no notice. A reference side of zero or less gives a ratio of 1 instead of a division by
 * zero.
 */
#include "platform/ui/Canvas.h"

#include "platform/render/Screen.h"

#include <algorithm>

namespace pf {

float Canvas::scaleFactor() const {
    const float byWidth =
        referenceResolution.x > 0.0f ? static_cast<float>(Screen::width()) / referenceResolution.x : 1.0f;
    const float byHeight =
        referenceResolution.y > 0.0f ? static_cast<float>(Screen::height()) / referenceResolution.y : 1.0f;
    switch (scaleMode) {
    case CanvasScaleMode::MatchWidth:
        return byWidth;
    case CanvasScaleMode::MatchHeight:
        return byHeight;
    case CanvasScaleMode::Expand:
        break;
    case CanvasScaleMode::ShorterSide: {
        const float shorter = std::min(referenceResolution.x, referenceResolution.y);
        float scale = shorter > 0.0f ? Screen::dpScale() * referenceDp / shorter : 1.0f;
        const float longSide = static_cast<float>(std::max(Screen::width(), Screen::height()));
        const float shortSide = static_cast<float>(std::min(Screen::width(), Screen::height()));
        // The minimums can only lower the scale: at dpScale 2 the default reference gives 2 * 400
        // / 720 = 1.11, and a minimumArea.y of 720 on a 600 pixel short side lowers it to 0.83.
        if (minimumArea.x > 0.0f) scale = std::min(scale, longSide / minimumArea.x);
        if (minimumArea.y > 0.0f) scale = std::min(scale, shortSide / minimumArea.y);
        return scale;
    }
    }
    return byWidth < byHeight ? byWidth : byHeight;
}

} // namespace pf
