#pragma once
// The follow camera: a rig whose pivot sits on the avatar and eases to a
// lower, flatter, narrower view while the avatar walks. It also owns the
// screen-wide snow and dust, which the avatar switches by climate.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pf {
class Node;
} // namespace pf
class Manager;

class SystemCamera : public pf::Component {
public:
    pf::Ref<pf::Node> SlotTransformTarget;
    pf::Ref<pf::Node> TransformAxis;
    pf::Ref<pf::Node> TransformCamera;
    float floatJoystick距離 = 0.0f;
    pf::Ref<pf::Node> TransformSnow;
    pf::Ref<pf::Node> TransformDust;

    // How far the view leans per unit of stick distance.
    static constexpr float kPitchPerStick = -20.0f;
    static constexpr float kHeightPerStick = -7.5f;
    static constexpr float kFieldOfViewPerStick = -40.0f;
    // Per second: back to rest three times faster than it leans in.
    static constexpr float kRateRest = 3.0f;
    static constexpr float kRatePushed = 1.0f;

    // Takes the rig's pose as the scene placed it.
    void Start();
    // After every frame's updates, so the rig sees where the avatar ended up.
    void LateUpdate();
    // Only where the view looks from: a headless run never moves it.
    static constexpr bool kScreenOnly = true;

private:
    glm::vec3 Pos初期位置{0.0f};
    glm::quat Rot初期位置{1.0f, 0.0f, 0.0f, 0.0f};
    float floatFieldOfView初期位置 = 0.0f;

public:
    pf::Ref<::Manager> Manager;
};
