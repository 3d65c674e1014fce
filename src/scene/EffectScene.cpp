#include "scene/EffectScene.h"

#include "interaction/Effect.h"
#include "platform/Engine.h"
#include "platform/ParticleSystem.h"

#include <glm/glm.hpp>

namespace {

struct Look {
    glm::vec4 color;
    int burst;
    float rate;
    float lifetime;
    float speed;
    float size;
    float gravity;
    float radius;
};

pf::ParticleSystem& effect(pf::Engine& engine, pf::Node& folder, const char* name, const Look& look,
                           unsigned seed) {
    pf::Node& node = engine.CreateNode(name, &folder);
    pf::ParticleSystem& p = node.Add<pf::ParticleSystem>();
    p.startColor = look.color;
    p.burstCount = look.burst;
    p.emissionRate = look.rate;
    p.startLifetime = look.lifetime;
    p.startSpeed = look.speed;
    p.startSize = look.size;
    p.gravity = {0.0f, look.gravity, 0.0f};
    p.shapeRadius = look.radius;
    p.duration = 1.0f;
    p.looping = false;
    p.randomSeed = seed;
    return p;
}

} // namespace

Effect& BuildEffects(pf::Engine& engine, pf::Node& folder) {
    pf::Node& node = engine.CreateNode("Effect");
    Effect& e = node.Add<Effect>();
    // colour, burst, rate, lifetime, speed, size, gravity, radius
    e.TransformEffectSwing =
        effect(engine, folder, "EffectSwing", {{1, 1, 0.9f, 0.9f}, 12, 0, 0.4f, 3, 0.3f, 0, 0.5f}, 11).node();
    e.TransformEffectHit =
        effect(engine, folder, "EffectHit", {{1, 0.45f, 0.2f, 1}, 18, 0, 0.5f, 4, 0.4f, -6, 0.4f}, 12).node();
    e.TransformEffectWind =
        effect(engine, folder, "EffectWind", {{0.9f, 0.97f, 1, 0.6f}, 10, 8, 1.2f, 2, 0.5f, 0.5f, 2}, 13)
            .node();
    e.TransformEffectSetTrrain = effect(engine, folder, "EffectSetTrrain",
                                        {{0.55f, 0.85f, 0.35f, 0.9f}, 16, 0, 0.8f, 2.5f, 0.45f, -2, 1.5f}, 14)
                                     .node();
    e.TransformEffectThunder =
        effect(engine, folder, "EffectThunder", {{1, 0.95f, 0.4f, 1}, 30, 0, 0.35f, 8, 0.6f, -4, 0.6f}, 15)
            .node();
    e.TransformEffectWeather =
        effect(engine, folder, "EffectWeather", {{0.6f, 0.75f, 1, 0.8f}, 20, 10, 0.9f, 1.5f, 0.3f, -8, 2}, 16)
            .node();
    pf::ParticleSystem& fireworks =
        effect(engine, folder, "EffectCelebrate", {{1, 0.8f, 0.3f, 1}, 40, 30, 1.6f, 9, 0.5f, -5, 0.5f}, 17);
    fireworks.looping = true;
    e.TransformEffectCelebrate = fireworks.node();
    e.TransformEffectVillageUp =
        effect(engine, folder, "EffectVillageUp", {{1, 0.9f, 0.45f, 1}, 24, 0, 1.2f, 3, 0.35f, 1.5f, 2}, 18)
            .node();
    e.TransformEffectVillageDamage = effect(engine, folder, "EffectVillageDamage",
                                            {{0.45f, 0.42f, 0.4f, 0.85f}, 20, 0, 1.5f, 1.5f, 0.9f, 1, 2}, 19)
                                         .node();
    e.TransformEffectResetClimate = effect(engine, folder, "EffectResetClimate",
                                           {{0.95f, 0.98f, 1, 0.9f}, 30, 0, 1.0f, 4, 0.35f, 0.5f, 2.5f}, 20)
                                        .node();
    pf::ParticleSystem& dash = effect(engine, folder, "ParticleDash",
                                      {{0.72f, 0.6f, 0.45f, 0.7f}, 0, 24, 0.6f, 0.8f, 0.35f, 0.5f, 0.3f}, 21);
    dash.looping = true;
    e.ParticleDash = &dash;
    return e;
}
