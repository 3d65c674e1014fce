/*
 * Turns keys, a controller's stick or a drag into a push vector by plain arithmetic, with no state
 * kept between calls. Combine picks one source's vector instead of adding them up.
 */
#include "platform/ui/StickInput.h"

#include <cmath>

namespace pf {
namespace {

glm::vec2 intoUnitCircle(glm::vec2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 1.0f ? v / length : v;
}

} // namespace

glm::vec2 StickInput::FromKeys(const Keys& keys) {
    const glm::vec2 direction(static_cast<float>(keys.right) - static_cast<float>(keys.left),
                              static_cast<float>(keys.up) - static_cast<float>(keys.down));
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length == 0.0f) return {0.0f, 0.0f};
    // Up and right with no dash give (1, 1) / 1.414 * 0.7, about (0.49, 0.49).
    return direction / length * (keys.dash ? 1.0f : kWalk);
}

glm::vec2 StickInput::FromStick(glm::vec2 raw, float deadZone) {
    raw = intoUnitCircle(raw);
    const float length = std::sqrt(raw.x * raw.x + raw.y * raw.y);
    // Both tests also protect the division below from a zero length or a zero divisor. With a dead
    // zone of 0.2, a tilt of 0.6 becomes 0.4 / 0.8 = 0.5.
    if (length <= deadZone || deadZone >= 1.0f) return {0.0f, 0.0f};
    // Rescaled past the dead zone, so a slight tilt walks slowly instead of jumping.
    return raw / length * ((length - deadZone) / (1.0f - deadZone));
}

glm::vec2 StickInput::FromDrag(glm::vec2 offset, float radius) {
    if (radius <= 0.0f) return {0.0f, 0.0f};
    return intoUnitCircle(offset / radius);
}

glm::vec2 StickInput::Combine(std::optional<glm::vec2> drag, glm::vec2 keys, glm::vec2 stick) {
    if (drag) return intoUnitCircle(*drag);
    if (keys.x != 0.0f || keys.y != 0.0f) return intoUnitCircle(keys);
    return intoUnitCircle(stick);
}

} // namespace pf
