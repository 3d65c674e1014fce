/*
 * Places a rectangle by setting its pivot at the anchor point plus the scaled offset, then
 * stepping back to the lower left corner.
 */
#include "platform/ui/RectLayout.h"

namespace pf {

glm::vec2 RectLayout::AnchorPoint(const Rect& parent) const {
    const glm::vec2 lo = parent.min() + glm::vec2(parent.width, parent.height) * anchorMin;
    const glm::vec2 hi = parent.min() + glm::vec2(parent.width, parent.height) * anchorMax;
    return lo + (hi - lo) * pivot;
}

Rect RectLayout::Place(const Rect& parent, float scale) const {
    const glm::vec2 parentSize(parent.width, parent.height);
    // Anchors 0 and 1 in a 1000 pixel parent, sizeDelta -20, scale 2: 1000 - 40 = 960.
    const glm::vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta * scale;
    const glm::vec2 pivotPoint = AnchorPoint(parent) + anchoredPosition * scale;
    const glm::vec2 lo = pivotPoint - size * pivot;
    return {lo.x, lo.y, size.x, size.y};
}

} // namespace pf
