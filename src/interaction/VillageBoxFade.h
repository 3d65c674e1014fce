#pragma once
// Keeps the village box from hiding the village it describes: while the
// village of the avatar's continent is drawn under the box or its note, the
// box fades until the village shows through, and comes back once the village
// is clear. A village beside the avatar never lies under the box (the layout
// sees to that); one farther off can, wherever the box stands.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class UiGroup;
} // namespace pf
class Manager;

class VillageBoxFade : public pf::Component {
public:
    pf::Ref<pf::UiGroup> ThisGroup;
    pf::Ref<::Manager> Manager;

    // Alpha of the box over its village, and how fast it fades (alpha per second, unscaled).
    static constexpr float kSeeThrough = 0.25f;
    static constexpr float kFadePerSecond = 4.0f;

    // After the camera has followed the avatar for the frame.
    void LateUpdate();
    // Only what the box looks like: a headless run never fades it.
    static constexpr bool kScreenOnly = true;

private:
    bool coversVillage() const;
};
