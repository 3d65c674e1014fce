#pragma once
// A rigid body moves its node. MovePosition places it at the next physics
// step, as a kinematic move would; `velocity` is integrated every step, with
// gravity when `useGravity` is set. A body that is not kinematic stands on the
// ground of the mesh colliders under it and falls where there is none.
// Rotation is never simulated, so rotation constraints always hold.
// The body's position is its node's world position (the feet of a unit).

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace pf {

enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePositionZ = 4,
    FreezePosition = 7,
    FreezeRotation = 8,
    FreezeAll = 15,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

class Rigidbody : public Component {
public:
    glm::vec3 velocity{0.0f};
    bool useGravity = true;
    // Kinematic bodies go only where MovePosition puts them: no velocity, gravity or ground.
    bool isKinematic = false;
    // Frozen position axes keep velocity and gravity from moving the body along them.
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    // The body arrives here at the next physics step; a later call before then wins.
    void MovePosition(const glm::vec3& position);
    glm::vec3 position() const;

    // Joins the engine's physics world.
    void Start();

private:
    friend class PhysicsWorld;
    bool hasTarget_ = false;
    glm::vec3 target_{0.0f};
};

} // namespace pf
