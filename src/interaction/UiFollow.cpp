#include "interaction/UiFollow.h"

#include "platform/render/Camera.h"
#include "platform/core/Node.h"
#include "platform/ui/RectLayout.h"
#include "platform/render/Screen.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kCentred = 9.9999994e-11f;
// The edge marker sits this many screen pixels below the line toward its node.
constexpr float kArrowDrop = 50.0f;

bool placeOverWorldPoint(pf::Node& marker, const glm::vec3& world) {
    const pf::Camera* camera = pf::Camera::Main();
    if (!camera) return false;
    const glm::vec3 p = camera->WorldToScreenPoint(world);
    pf::Ui::SetScreenPosition(marker, {p.x, p.y});
    return true;
}

bool nearlyZero(float v) {
    return std::fabs(v) < std::max(1e-6f * std::fabs(v), 8.0f * std::numeric_limits<float>::denorm_min());
}

} // namespace

void UiFollow::LateUpdate() {
    pf::Node& marker = *ThisRectTransform;
    if (const pf::Node* world = SlotTransformFollow.get()) {
        // Not clamped: a node off screen puts the marker off screen too.
        placeOverWorldPoint(marker, world->position());
    } else if (const pf::Node* other = SlotRectTransformFollow.get()) {
        glm::vec2 point = pf::Ui::ScreenPosition(*other);
        const pf::RectLayout* layout = pf::Ui::Layout(*other);
        const glm::vec2 pivot = layout ? layout->pivot : glm::vec2(0.5f);
        const glm::vec2 offCentre = pivot - glm::vec2(0.5f);
        if (glm::dot(offCentre, offCentre) >= kCentred) {
            // Follow the node's centre, wherever its pivot lies.
            const pf::Rect rect = pf::Ui::ScreenRect(*other);
            const glm::vec3 scale = other->lossyScale();
            const float hw = scale.x * rect.width * 0.5f;
            const float hh = scale.y * rect.height * 0.5f;
            point.x += hw - 2.0f * hw * std::clamp(pivot.x, 0.0f, 1.0f);
            point.y += hh - 2.0f * hh * std::clamp(pivot.y, 0.0f, 1.0f);
        }
        pf::Ui::SetScreenPosition(marker, point);
    }
    marker.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void UiFollow::Arrow画面外() {
    pf::Node& marker = *ThisRectTransform;
    pf::RectLayout* layout = pf::Ui::Layout(marker);
    const pf::Camera* camera = pf::Camera::Main();
    if (!layout || !camera || !SlotTransformFollow) return;
    const float s = pf::Ui::ScaleFactor(marker);
    const float halfW = static_cast<float>(pf::Screen::width()) * 0.5f;
    const float halfH = static_cast<float>(pf::Screen::height()) * 0.5f;

    const glm::vec3 p = camera->WorldToScreenPoint(SlotTransformFollow->position());
    float dx = p.x - halfW;
    float dy = p.y - halfH;
    const bool behind = p.z < 0.0f;
    if (behind) {
        // Behind the camera the projection is mirrored; turn it back, and
        // send a point level with the centre to the bottom edge.
        dx = -dx;
        dy = nearlyZero(dy) ? -halfH : -dy;
    }
    const glm::vec2 size = layout->sizeDelta;
    const float k =
        std::max(std::fabs(dx / (halfW - s * 0.5f * size.x)), std::fabs(dy / (halfH - s * 0.5f * size.y)));
    // Slide along the ray from the centre until the whole marker is on screen.
    if (behind || k > 1.0f) {
        dx /= k;
        dy /= k;
    }
    layout->anchoredPosition = {dx / s, (dy - kArrowDrop) / s};
}

void UiFollow::Set初期位置() {
    if (const pf::Node* world = SlotTransformFollow.get())
        placeOverWorldPoint(*ThisRectTransform, world->position() + glm::vec3(0.0f, 1.0f, 0.0f));
}
