#include "interaction/SystemCamera.h"

#include "platform/render/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Rotation.h"

#include <algorithm>

namespace {

// A normalised straight blend along the shorter arc: cheap, and at these
// small per-frame fractions indistinguishable from a spherical one.
glm::quat nlerp(const glm::quat& from, glm::quat to, float t) {
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

} // namespace

void SystemCamera::Start() {
    Pos初期位置 = TransformCamera->localPosition();
    Rot初期位置 = TransformCamera->localRotation();
    if (const pf::Camera* main = pf::Camera::Main()) floatFieldOfView初期位置 = main->fieldOfView;
    TransformSnow->SetActive(false);
    TransformDust->SetActive(false);
}

void SystemCamera::LateUpdate() {
    const float j = floatJoystick距離;
    const float rate = j == 0.0f ? kRateRest : kRatePushed;
    // Proportional to the frame's scaled time: an exponential ease that stands still while time does.
    const float f = std::clamp(rate * pf::Time::deltaTime(), 0.0f, 1.0f);

    TransformAxis->SetPosition(SlotTransformTarget->position());

    pf::Node& camera = *TransformCamera;
    const float pitch0 = pf::EulerAngles(Rot初期位置).x;
    const glm::quat target = pf::Euler(pitch0 + kPitchPerStick * j, 0.0f, 0.0f);
    camera.SetLocalRotation(nlerp(camera.localRotation(), target, f));

    const glm::vec3 here = camera.localPosition();
    const glm::vec3 goal{Pos初期位置.x, Pos初期位置.y + kHeightPerStick * j, Pos初期位置.z};
    camera.SetLocalPosition(here + (goal - here) * f);

    if (pf::Camera* main = pf::Camera::Main()) {
        const float fov = floatFieldOfView初期位置 + kFieldOfViewPerStick * j;
        main->fieldOfView += (fov - main->fieldOfView) * f;
    }
}
