#pragma once
// An on-screen picture: a sprite tinted by a colour, drawn only up to its
// fill amount (a gauge). Fill amounts outside 0..1 are drawn clamped.

#include "platform/core/Component.h"
#include "platform/ui/Sprite.h"

#include <glm/glm.hpp>

namespace pf {

// Horizontal fills from the left edge, vertical from the bottom edge.
enum class FillMethod { Horizontal, Vertical };

class Image : public Component {
public:
    Sprite sprite;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
};

} // namespace pf
