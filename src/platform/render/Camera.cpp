#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/render/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace pf {

glm::mat4 Camera::view() const {
    // Camera-to-world is a rotation then a translation, without scale; the view is its inverse.
    const glm::mat3 rotation = glm::mat3_cast(node().rotation());
    const glm::mat3 inverse = glm::transpose(rotation);
    glm::mat4 v(inverse);
    v[3] = glm::vec4(-(inverse * node().position()), 1.0f);
    return v;
}

float Camera::verticalFieldOfView() const {
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    if (aspect >= 1.0f) return fieldOfView;
    // Portrait: halfway (in the tangent's proportion) between keeping the height's field,
    // which leaves a narrow strip of the world, and giving the width the whole field, which
    // stretches the near ground over the lower half of a tall phone.
    return glm::degrees(2.0f * std::atan(std::tan(glm::radians(fieldOfView) * 0.5f) / std::sqrt(aspect)));
}

glm::mat4 Camera::projection() const {
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    return glm::perspectiveLH_NO(glm::radians(verticalFieldOfView()), aspect, nearClip, farClip);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 eye = view() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projection() * eye;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, eye.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

Camera* Camera::Main() {
    static Ref<Camera> cached;
    if (Camera* c = cached.get(); c && c->isMain && c->isActiveAndEnabled()) return c;
    cached = nullptr;
    if (!Engine::HasCurrent()) return nullptr;
    for (const auto& root : Engine::Current().roots())
        for (Camera* c : root->GetAllInChildren<Camera>())
            if (c->isMain && c->enabled) {
                cached = Ref<Camera>(c);
                return c;
            }
    return nullptr;
}

} // namespace pf
