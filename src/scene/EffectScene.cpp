#include "scene/EffectScene.h"

#include "interaction/Effect.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"

#include <glm/glm.hpp>

#include <initializer_list>

namespace {

// One emitter of an effect. A burst-only layer has rate 0; a layer with a
// rate emits for `seconds` (0: for as long as it lives).
struct Layer {
    const char* name;
    glm::vec3 offset;
    glm::vec4 color;
    int burst;
    float rate;
    float seconds;
    float lifetime;
    float speed;
    float size;
    float gravity;
    float radius;
};

void configure(pf::ParticleSystem& p, const Layer& layer, unsigned seed) {
    p.startColor = layer.color;
    p.burstCount = layer.burst;
    p.emissionRate = layer.rate;
    p.startLifetime = layer.lifetime;
    p.startSpeed = layer.speed;
    p.startSize = layer.size;
    p.gravity = {0.0f, layer.gravity, 0.0f};
    p.shapeRadius = layer.radius;
    p.looping = layer.seconds <= 0.0f && layer.rate > 0.0f;
    p.duration = layer.seconds > 0.0f ? layer.seconds : 0.1f;
    p.randomSeed = seed;
}

// The first layer sits on the effect's own node; the others are child nodes,
// so stopping the effect stops them all.
pf::Node& effect(pf::Engine& engine, pf::Node& folder, const char* name, std::initializer_list<Layer> layers,
                 unsigned seed) {
    pf::Node& root = engine.CreateNode(name, &folder);
    bool first = true;
    for (const Layer& layer : layers) {
        pf::Node& node = first ? root : engine.CreateNode(layer.name, &root);
        if (!first) node.SetLocalPosition(layer.offset);
        configure(node.Add<pf::ParticleSystem>(), layer, seed++);
        first = false;
    }
    return root;
}

// Colours of the effects.
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 0.95f};
constexpr glm::vec4 kWarmWhite{1.0f, 0.96f, 0.85f, 0.9f};
constexpr glm::vec4 kDust{0.78f, 0.68f, 0.52f, 0.55f};
constexpr glm::vec4 kEarth{0.42f, 0.31f, 0.2f, 0.95f};
constexpr glm::vec4 kSpark{1.0f, 0.62f, 0.18f, 1.0f};
constexpr glm::vec4 kLeaf{0.45f, 0.8f, 0.3f, 0.95f};
constexpr glm::vec4 kBolt{0.93f, 0.95f, 1.0f, 1.0f};
constexpr glm::vec4 kBoltGlow{0.75f, 0.8f, 1.0f, 0.45f};
constexpr glm::vec4 kElectric{1.0f, 0.93f, 0.35f, 1.0f};
constexpr glm::vec4 kMist{0.72f, 0.84f, 1.0f, 0.6f};
constexpr glm::vec4 kRain{0.55f, 0.7f, 1.0f, 0.85f};
constexpr glm::vec4 kGold{1.0f, 0.82f, 0.3f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.32f, 0.3f, 1.0f};
constexpr glm::vec4 kCyan{0.35f, 0.9f, 1.0f, 1.0f};
constexpr glm::vec4 kPink{1.0f, 0.45f, 0.85f, 1.0f};
constexpr glm::vec4 kGlow{1.0f, 0.85f, 0.5f, 0.35f};
constexpr glm::vec4 kSmoke{0.35f, 0.33f, 0.32f, 0.7f};
constexpr glm::vec4 kEmber{1.0f, 0.45f, 0.12f, 1.0f};
constexpr glm::vec4 kFrost{0.85f, 0.97f, 1.0f, 0.9f};

} // namespace

Effect& BuildEffects(pf::Engine& engine, pf::Node& folder) {
    pf::Node& node = engine.CreateNode("Effect");
    Effect& e = node.Add<Effect>();
    // name, offset, colour, burst, rate, seconds, lifetime, speed, size, gravity, radius

    // A quick white whoosh at the arms and a puff of dust at the feet.
    e.TransformEffectSwing =
        &effect(engine, folder, "EffectSwing",
                {
                    {"Whoosh", {0, 1.2f, 0}, kWarmWhite, 14, 0, 0, 0.28f, 3.5f, 0.3f, 0, 0.6f},
                    {"Dust", {0, 0.1f, 0}, kDust, 8, 0, 0, 0.6f, 1.4f, 0.55f, -2, 0.4f},
                },
                110);
    // A white flash, orange sparks and chips of the struck thing.
    e.TransformEffectHit =
        &effect(engine, folder, "EffectHit",
                {
                    {"Flash", {0, 0.8f, 0}, kWhite, 1, 0, 0, 0.12f, 0, 1.8f, 0, 0},
                    {"Sparks", {0, 0.8f, 0}, kSpark, 18, 0, 0, 0.35f, 5.5f, 0.22f, -10, 0.2f},
                    {"Chips", {0, 0.6f, 0}, kEarth, 9, 0, 0, 0.7f, 3.5f, 0.3f, -14, 0.3f},
                },
                120);
    // Pale streaks and faint gusts drifting through.
    e.TransformEffectWind =
        &effect(engine, folder, "EffectWind",
                {
                    {"Streaks", {0, 1.5f, 0}, {1, 1, 1, 0.55f}, 6, 24, 1.5f, 0.8f, 4, 0.22f, 0, 2},
                    {"Gusts", {0, 1.5f, 0}, {0.9f, 0.96f, 1, 0.22f}, 3, 6, 1.5f, 1.2f, 2, 1.1f, 0, 2.5f},
                },
                130);
    // Something new grows: green bits spring up, dust rolls out, a few sparkles rise.
    e.TransformEffectSetTrrain =
        &effect(engine, folder, "EffectSetTrrain",
                {
                    {"Leaves", {0, 0.5f, 0}, kLeaf, 20, 0, 0, 0.8f, 2.8f, 0.38f, -5, 0.6f},
                    {"Dust", {0, 0.2f, 0}, kDust, 14, 0, 0, 0.9f, 1.8f, 0.85f, 0.5f, 1.6f},
                    {"Sparkle", {0, 0.8f, 0}, {1, 1, 0.7f, 0.95f}, 8, 0, 0, 1.0f, 0.8f, 0.2f, 2.5f, 1.2f},
                },
                140);
    // A column of light from the sky, a flash, and electric sparks where it lands.
    e.TransformEffectThunder =
        &effect(engine, folder, "EffectThunder",
                {
                    {"Flash", {0, 1, 0}, kBoltGlow, 1, 0, 0, 0.18f, 0, 5, 0, 0},
                    {"Bolt0", {0, 2, 0}, kBolt, 2, 0, 0, 0.25f, 0, 0.7f, 0, 0.15f},
                    {"Bolt1", {0.3f, 4, 0}, kBolt, 2, 0, 0, 0.25f, 0, 0.7f, 0, 0.15f},
                    {"Bolt2", {-0.2f, 6, 0.2f}, kBolt, 2, 0, 0, 0.25f, 0, 0.7f, 0, 0.15f},
                    {"Bolt3", {0.2f, 8, -0.1f}, kBolt, 2, 0, 0, 0.25f, 0, 0.7f, 0, 0.15f},
                    {"Bolt4", {0, 10, 0}, kBolt, 2, 0, 0, 0.25f, 0, 0.7f, 0, 0.15f},
                    {"Sparks", {0, 0.3f, 0}, kElectric, 30, 0, 0, 0.45f, 7, 0.25f, -12, 0.3f},
                },
                150);
    // Mist swirls up and a short shower falls: the sky has changed its mind.
    e.TransformEffectWeather = &effect(engine, folder, "EffectWeather",
                                       {
                                           {"Mist", {0, 1, 0}, kMist, 22, 0, 0, 1.2f, 1.5f, 0.55f, 1.2f, 2},
                                           {"Rain", {0, 4, 0}, kRain, 0, 40, 1.0f, 0.5f, 0.3f, 0.15f, -16, 2},
                                       },
                                       160);
    // Fireworks: sparks rise from the village and burst in colours high above,
    // with glitter drifting down; the service stops it after 5 s.
    e.TransformEffectCelebrate =
        &effect(engine, folder, "EffectCelebrate",
                {
                    {"Rise", {0, 0.5f, 0}, kGold, 0, 14, 0, 1.0f, 1.2f, 0.25f, 6, 0.3f},
                    {"BurstRed", {-2, 8, 0}, kRed, 20, 22, 0, 0.9f, 5, 0.35f, -3, 0.2f},
                    {"BurstCyan", {2, 9, 1}, kCyan, 20, 22, 0, 0.9f, 5, 0.35f, -3, 0.2f},
                    {"BurstGold", {0, 10, -1.5f}, kGold, 20, 22, 0, 1.0f, 6, 0.35f, -3, 0.2f},
                    {"BurstPink", {1, 7, -2}, kPink, 14, 16, 0, 0.8f, 4, 0.3f, -3, 0.2f},
                    {"Glitter", {0, 8, 0}, kWhite, 0, 24, 0, 1.6f, 0.6f, 0.15f, -1.5f, 4},
                },
                170);
    // Warm glow and golden motes rising, ringed by a quick sparkle.
    e.TransformEffectVillageUp =
        &effect(engine, folder, "EffectVillageUp",
                {
                    {"Glow", {0, 1, 0}, kGlow, 1, 0, 0, 0.6f, 0, 4, 0, 0},
                    {"Motes", {0, 0.5f, 0}, kGold, 26, 0, 0, 1.5f, 0.8f, 0.32f, 3, 2},
                    {"Ring", {0, 1, 0}, kWhite, 16, 0, 0, 0.4f, 4.5f, 0.2f, 0, 0.2f},
                },
                180);
    // Smoke rises, debris falls, embers glow briefly.
    e.TransformEffectVillageDamage =
        &effect(engine, folder, "EffectVillageDamage",
                {
                    {"Smoke", {0, 0.8f, 0}, kSmoke, 12, 0, 0, 1.6f, 1, 1.1f, 1.5f, 1.2f},
                    {"Debris", {0, 0.6f, 0}, kEarth, 14, 0, 0, 0.8f, 4.5f, 0.3f, -14, 0.4f},
                    {"Embers", {0, 0.6f, 0}, kEmber, 8, 0, 0, 0.8f, 2, 0.18f, 2, 0.6f},
                },
                190);
    // The land is renewed: a bright wave outward, leaves and frost drifting.
    e.TransformEffectResetClimate =
        &effect(engine, folder, "EffectResetClimate",
                {
                    {"Wave", {0, 0.5f, 0}, kWhite, 60, 0, 0, 0.6f, 9, 0.5f, 0, 0.5f},
                    {"Glow", {0, 1, 0}, {0.8f, 1, 0.9f, 0.4f}, 1, 0, 0, 0.35f, 0, 7, 0, 0},
                    {"Leaves", {0, 0.5f, 0}, kLeaf, 30, 0, 0, 1.8f, 1, 0.35f, 1.5f, 4},
                    {"Frost", {0, 1, 0}, kFrost, 20, 0, 0, 1.6f, 0.6f, 0.2f, 1, 4},
                },
                200);
    // Dust kicked up behind a sliding unit, for as long as it slides.
    pf::Node& dash = effect(engine, folder, "ParticleDash",
                            {
                                {"Dust", {0, 0, 0}, kDust, 0, 30, 0, 0.5f, 0.8f, 0.45f, 0.8f, 0.3f},
                            },
                            210);
    e.ParticleDash = dash.Get<pf::ParticleSystem>();
    return e;
}
