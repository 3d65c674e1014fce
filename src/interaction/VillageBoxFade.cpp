/*
 * Moves the group's alpha toward one of two targets on each LateUpdate. coversVillage goes from
 * the manager through the player's tile to that continent's village, projects two points of it
 * onto the screen and tests them against the box; its answer picks the target. No other state is
 * kept, so a fade that turns round midway carries on from the alpha it has.
 */
#include "interaction/VillageBoxFade.h"

#include "core/Data.h"
#include "core/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiGroup.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlVillage.h"
#include "units/Player.h"

#include <algorithm>

namespace {

// The village's ground and the top of its houses.
constexpr float kVillageTop = 2.5f;

bool inside(const pf::Rect& r, glm::vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

} // namespace

void VillageBoxFade::LateUpdate() {
    pf::UiGroup* group = ThisGroup.get();
    if (!group) return;
    const float target = coversVillage() ? kSeeThrough : 1.0f;
    // Unscaled, so the box clears its village while a menu holds time still too.
    const float step = kFadePerSecond * pf::Time::unscaledDeltaTime();
    // min and max stop at the target on a long frame. From 1 down to 0.25 at 4 per second takes
    // 0.1875 seconds.
    group->alpha =
        group->alpha < target ? std::min(target, group->alpha + step) : std::max(target, group->alpha - step);
}

bool VillageBoxFade::coversVillage() const {
    const ::Manager* manager = Manager.get();
    const Player* player = manager ? manager->Player.get() : nullptr;
    const Tile* tile = player ? player->SlotTileEnter.get() : nullptr;
    const pf::Camera* camera = pf::Camera::Main();
    if (!tile || !camera || !manager->Data || !node().activeInHierarchy()) return false;
    const auto& villages = manager->Data->ArrayVillage;
    // A negative number becomes a huge size_t and fails the bounds test below, so it counts as no
    // village.
    const auto continent = static_cast<size_t>(tile->NoContinent);
    const ControlVillage* village = continent < villages.size() ? villages[continent].get() : nullptr;
    const ColliderCheck* body = village ? village->ThisColliderCheck.get() : nullptr;
    const pf::Node* at = body ? body->ThisTransform.get() : nullptr;
    if (!at) return false;

    const pf::Rect box = pf::Ui::ScreenRect(node());
    for (const float up : {0.0f, kVillageTop}) {
        const glm::vec3 p = camera->WorldToScreenPoint(at->position() + glm::vec3(0.0f, up, 0.0f));
        // A point level with the camera or behind it has no usable place on screen.
        if (p.z <= 0.0f) continue;
        if (inside(box, p)) return true;
        // Active direct children count too, since they can reach outside the box's own rectangle.
        for (size_t i = 0; i < node().childCount(); ++i) {
            const pf::Node& hanging = node().child(i);
            if (hanging.activeSelf() && inside(pf::Ui::ScreenRect(hanging), p)) return true;
        }
    }
    return false;
}
