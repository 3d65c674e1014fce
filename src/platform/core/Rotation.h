#pragma once
// Rotations as the game uses them. Y is up; yaw 0 faces +Z and yaw 90 faces
// +X; a positive pitch tilts the forward direction down. Euler angles are in
// degrees and apply roll (about Z) first, then pitch (about X), then yaw
// (about Y).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pf {

glm::quat Euler(float x, float y, float z);
glm::quat Euler(const glm::vec3& angles);

// The angles that Euler turns back into the same rotation, each in [0, 360);
// the pitch always lies within 90 degrees of level.
glm::vec3 EulerAngles(const glm::quat& rotation);

// Faces forward with the top as close to up as it can be. A zero forward
// gives no rotation; a forward along up keeps yaw 0 and pitches straight up or down.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0.0f, 1.0f, 0.0f});

// Where the rotation faces: +Z turned by it.
glm::vec3 Forward(const glm::quat& rotation);

// Along the shorter arc; t is held to [0, 1].
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);

// One arc asked at many fractions: what does not change along it (its angle
// and that angle's sine) is worked out once. At(t) is Slerp(a, b, t) to the bit.
class SlerpPath {
public:
    SlerpPath(const glm::quat& a, const glm::quat& b);
    glm::quat At(float t) const;

private:
    glm::quat a_;
    glm::quat b_; // negated when that is the shorter way round
    float angle_ = 0.0f;
    float sinAngle_ = 1.0f;
    bool nearlyEqual_ = false; // a straight blend, with no sine to divide by
};

// The shortest turn from one heading to another in degrees, in (-180, 180].
float DeltaAngle(float from, float to);

// The angle in degrees of the turn from a to b.
float Angle(const glm::quat& a, const glm::quat& b);

} // namespace pf
