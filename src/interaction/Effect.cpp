#include "interaction/Effect.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/ParticleSystem.h"
#include "platform/core/Tween.h"

namespace {

constexpr float kRemoveSeconds = 5.0f;
constexpr float kDashRemoveSeconds = 5.0f;

// Ends emission only; the particles already born finish their lives.
void stopEmitting(const pf::Ref<pf::Node>& clone, float after) {
    pf::Tweens::DelayedCall(after, [clone] {
        if (pf::Node* n = clone.get())
            if (auto* particles = n->Get<pf::ParticleSystem>()) particles->Stop(true);
    }).SetUpdate(true);
}

} // namespace

void Effect::SetEffect(glm::vec3 POS, const pf::Ref<pf::Node>& TRANS表示, float FLOAT遅延) {
    float stopAfter = 0.0f;
    float removeAfter = kRemoveSeconds;
    // Fireworks are the one long effect: they emit for 5 s and fade out for 5 more.
    if (TRANS表示 && TRANS表示 == TransformEffectCelebrate) {
        removeAfter = kRemoveSeconds * 2.0f;
        stopAfter = removeAfter - kRemoveSeconds;
    }
    pf::Ref<pf::Node> effect = TRANS表示;
    pf::Tweens::DelayedCall(FLOAT遅延, [effect, POS, stopAfter, removeAfter] {
        // A scene without this effect shows nothing.
        const pf::Node* original = effect.get();
        if (!original) return;
        pf::Node& clone = pf::Instantiate(*original, nullptr);
        clone.SetPosition(POS);
        if (stopAfter != 0.0f) stopEmitting(&clone, stopAfter);
        pf::Destroy(clone, removeAfter);
    }).SetUpdate(true);
}

void Effect::SetEffectDash(pf::Node& TRANS対象, float FLOAT表示時間) {
    const pf::ParticleSystem* dash = ParticleDash.get();
    if (!dash) return;
    pf::Node& clone = pf::Instantiate(dash->node(), nullptr);
    clone.SetParent(&TRANS対象, true);
    clone.SetLocalPosition({0.0f, 0.0f, 0.0f});
    stopEmitting(&clone, FLOAT表示時間);
    // Removed at 5 s however long it was asked to emit.
    pf::Destroy(clone, kDashRemoveSeconds);
}
