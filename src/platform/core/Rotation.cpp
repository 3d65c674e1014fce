#include "platform/core/Rotation.h"

#include <algorithm>
#include <cmath>

namespace pf {
namespace {

const glm::vec3 kAxisX{1.0f, 0.0f, 0.0f};
const glm::vec3 kAxisY{0.0f, 1.0f, 0.0f};
const glm::vec3 kAxisZ{0.0f, 0.0f, 1.0f};

float normaliseDegrees(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // A tiny negative angle plus 360 can round up to 360 itself.
    return a >= 360.0f ? 0.0f : a;
}

} // namespace

glm::quat Euler(float x, float y, float z) {
    return glm::angleAxis(glm::radians(y), kAxisY) * glm::angleAxis(glm::radians(x), kAxisX) *
           glm::angleAxis(glm::radians(z), kAxisZ);
}

glm::quat Euler(const glm::vec3& angles) {
    return Euler(angles.x, angles.y, angles.z);
}

glm::vec3 EulerAngles(const glm::quat& rotation) {
    // The matrix is Ry * Rx * Rz; its forward column is (sin y cos x, -sin x,
    // cos y cos x), and the y row of its right and up columns is
    // (sin z cos x, cos z cos x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float cosX = std::hypot(m[2][0], m[2][2]);
    const float x = std::atan2(-m[2][1], cosX);
    float y = 0.0f;
    float z = 0.0f;
    if (cosX > 1e-6f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down, yaw and roll turn about the same axis:
        // put it all in yaw, whose right column is then (cos y, 0, -sin y).
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {normaliseDegrees(glm::degrees(x)), normaliseDegrees(glm::degrees(y)),
            normaliseDegrees(glm::degrees(z))};
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    const float length = glm::length(forward);
    if (length < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = forward / length;
    glm::vec3 right = glm::cross(up, f);
    if (glm::dot(right, right) < 1e-12f) {
        // Up gives no sideways direction: keep the world's, and straight up or
        // down keeps yaw 0.
        right = glm::cross(kAxisY, f);
        if (glm::dot(right, right) < 1e-12f) right = kAxisX;
    }
    right = glm::normalize(right);
    const glm::vec3 top = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, top, f)));
}

glm::vec3 Forward(const glm::quat& rotation) {
    return rotation * kAxisZ;
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return SlerpPath(a, b).At(t);
}

// glm::slerp's own steps, in its order, with the per-arc part taken out.
SlerpPath::SlerpPath(const glm::quat& a, const glm::quat& b) : a_(a), b_(b) {
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        b_ = -b;
        cosTheta = -cosTheta;
    }
    nearlyEqual_ = cosTheta > 1.0f - glm::epsilon<float>();
    if (!nearlyEqual_) {
        angle_ = std::acos(cosTheta);
        sinAngle_ = std::sin(angle_);
    }
}

glm::quat SlerpPath::At(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    if (nearlyEqual_)
        return glm::quat(glm::mix(a_.w, b_.w, t), glm::mix(a_.x, b_.x, t), glm::mix(a_.y, b_.y, t),
                         glm::mix(a_.z, b_.z, t));
    return (std::sin((1.0f - t) * angle_) * a_ + std::sin(t * angle_) * b_) / sinAngle_;
}

float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float Angle(const glm::quat& a, const glm::quat& b) {
    // atan2 of the turn's halves stays exact near 0, where acos of a dot does not.
    const glm::quat turn = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    const float s = glm::length(glm::vec3(turn.x, turn.y, turn.z));
    return glm::degrees(2.0f * std::atan2(s, std::abs(turn.w)));
}

} // namespace pf
