/*
 * Turns the plain settings of a LoopingEmitter into a child node with a running particle system.
 */
#include "scene/LoopingEmitter.h"

#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"

pf::Node& AddLoopingEmitter(pf::Engine& engine, pf::Node& parent, const char* name, const LoopingEmitter& e) {
    pf::Node& node = engine.CreateNode(name, &parent);
    node.SetLocalPosition(e.at);
    pf::ParticleSystem& s = node.Add<pf::ParticleSystem>();
    s.looping = true;
    s.playOnAwake = true;
    s.startColor = e.color;
    s.emissionRate = e.rate;
    s.startLifetime = e.lifetime;
    s.startSpeed = e.speed;
    s.startSize = e.size;
    // Gravity is one signed number along Y: −18 pulls raindrops down, 1.4 lifts sparks.
    s.gravity = {0.0f, e.gravity, 0.0f};
    s.shapeRadius = e.radius;
    s.maxParticles = e.max;
    s.randomSeed = e.seed;
    return node;
}
