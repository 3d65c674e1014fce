/*
 * Builds a position tween that drives a body through MovePosition.
 */
#include "platform/physics/PhysicsTweens.h"

#include "platform/core/Node.h"
#include "platform/core/Ref.h"

namespace pf::Tweens {

TweenHandle MoveBody(Rigidbody& body, glm::vec3 end, float duration) {
    // Both lambdas hold a Ref, so updates after the body is gone do nothing.
    Ref<Rigidbody> ref(body);
    return Vec3([ref] { return ref ? ref->position() : glm::vec3(0.0f); },
                [ref](const glm::vec3& p) {
                    if (Rigidbody* b = ref.get()) b->MovePosition(p);
                },
                end, duration, &body.node());
}

} // namespace pf::Tweens
