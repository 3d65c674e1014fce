#pragma once
// One-shot particle effects: a template cloned at a point (or under a moving
// node), left to emit and removed after a fixed lifetime. Fire and forget.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

namespace pf {
class Node;
class ParticleSystem;
} // namespace pf

class Effect : public pf::Component {
public:
    pf::Ref<pf::Node> TransformEffectSwing;
    pf::Ref<pf::Node> TransformEffectHit;
    pf::Ref<pf::Node> TransformEffectWind;
    pf::Ref<pf::Node> TransformEffectSetTrrain;
    pf::Ref<pf::Node> TransformEffectThunder;
    pf::Ref<pf::Node> TransformEffectWeather;
    pf::Ref<pf::Node> TransformEffectCelebrate;
    pf::Ref<pf::Node> TransformEffectVillageUp;
    pf::Ref<pf::Node> TransformEffectVillageDamage;
    pf::Ref<pf::Node> TransformEffectResetClimate;
    pf::Ref<pf::ParticleSystem> ParticleDash;

    // Clones TRANS表示 at POS after FLOAT遅延 seconds of unscaled time.
    void SetEffect(glm::vec3 POS, const pf::Ref<pf::Node>& TRANS表示, float FLOAT遅延);
    // A dust trail under TRANS対象 that emits for FLOAT表示時間 seconds.
    void SetEffectDash(pf::Node& TRANS対象, float FLOAT表示時間);
};
