#pragma once
// The root of an on-screen layer. Layout sizes below it are in reference
// pixels; the canvas scales them to the real screen by matching either the
// width or the height of its reference resolution.

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace pf {

// Expand keeps the whole reference area on screen: it takes the smaller of the
// two ratios, so a portrait window shrinks the layout instead of cutting it.
// ShorterSide sizes by the device's own pixels (Screen::dpScale): the
// reference's shorter side is `referenceDp` dp, so a button keeps its size
// under a finger in either orientation and on any density.
enum class CanvasScaleMode { MatchWidth, MatchHeight, Expand, ShorterSide };

class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::MatchHeight;
    float referenceDp = 400.0f;
    // ShorterSide: the least area, in reference pixels along the screen's
    // longer and shorter side, that the layout needs; a screen with less room
    // (a squarish desktop window) shrinks the layout to fit. 0 for none.
    glm::vec2 minimumArea{0.0f, 0.0f};

    // Screen pixels per reference pixel at the current screen size.
    float scaleFactor() const;
};

} // namespace pf
