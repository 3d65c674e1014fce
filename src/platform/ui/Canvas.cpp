#include "platform/ui/Canvas.h"

#include "platform/render/Screen.h"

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
    }
    return byWidth < byHeight ? byWidth : byHeight;
}

} // namespace pf
