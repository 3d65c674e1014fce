#pragma once
// The follow camera: a rig whose pivot sits on the avatar and eases to a
// lower, flatter, narrower view while the avatar walks.

#include "platform/Component.h"
#include "platform/Ref.h"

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

    // FIXME: the set-up (Start) and the view update (LateUpdate) arrive with the camera.

  private:
    // Taken by the set-up; unread until the camera's own behaviour lands.
    [[maybe_unused]] glm::vec3 Pos初期位置{0.0f};
    [[maybe_unused]] glm::quat Rot初期位置{1.0f, 0.0f, 0.0f, 0.0f};
    [[maybe_unused]] float floatFieldOfView初期位置 = 0.0f;

  public:
    pf::Ref<::Manager> Manager;
};
