/*
 * Holds a body's move target until the next physics step and enters the body in its engine's
 * world.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Node.h"
#include "platform/physics/PhysicsWorld.h"

namespace pf {

void Rigidbody::MovePosition(const glm::vec3& position) {
    target_ = position;
    hasTarget_ = true;
}

glm::vec3 Rigidbody::position() const {
    return node().position();
}

void Rigidbody::Start() {
    // Without a world this does nothing; one constructed later takes in existing bodies itself.
    if (PhysicsWorld* world = PhysicsWorld::Of(node().engine())) world->Add(*this);
}

} // namespace pf
