#pragma once
// The root of an on-screen layer. Layout sizes below it are in reference
// pixels; the canvas scales them to the real screen by matching either the
// width or the height of its reference resolution.

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace pf {

// Expand keeps the whole reference area on screen: it takes the smaller of the
// two ratios, so a portrait window shrinks the layout instead of cutting it.
enum class CanvasScaleMode { MatchWidth, MatchHeight, Expand };

class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::MatchHeight;

    // Screen pixels per reference pixel at the current screen size.
    float scaleFactor() const;
};

} // namespace pf
