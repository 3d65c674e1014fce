#pragma once
// Tweens that move rigid bodies the physical way: each update hands the
// in-between position to MovePosition, so the body arrives there at the next
// physics step and passes through the triggers on its way. A tween ends with
// the body's node; its last value lands at the step after it completes.

#include "platform/core/Tween.h"
#include "platform/physics/Rigidbody.h"

#include <glm/glm.hpp>

namespace pf::Tweens {

TweenHandle MoveBody(Rigidbody& body, glm::vec3 end, float duration);

} // namespace pf::Tweens
