#pragma once
// The layout rectangle of an on-screen node. The anchors are fractions of the
// parent's rectangle; where both anchors of an axis coincide the node has a
// fixed size on that axis, where they differ it stretches with the parent.
// anchoredPosition places the pivot relative to the anchor point, and
// sizeDelta is what the size adds to the distance between the anchors. Both
// are in reference pixels of the canvas (see Canvas).

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace pf {

// A rectangle in screen pixels, origin at the bottom left.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectLayout : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // This rectangle inside a parent rectangle, both in screen pixels, with
    // the canvas's scale factor applied to the offsets.
    Rect Place(const Rect& parent, float scale) const;
    // The anchor point the pivot is offset from, in screen pixels.
    glm::vec2 AnchorPoint(const Rect& parent) const;
};

// The node's rectangle while the screen is taller than wide, in place of its
// RectLayout (Ui::Layout picks one). A node without one keeps its RectLayout.
class PortraitLayout : public RectLayout {};

} // namespace pf
