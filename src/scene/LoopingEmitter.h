#pragma once
// A particle emitter that runs for as long as its node lives: rain under a
// cloud, sparks over a fire, the screen-wide snow and dust.

#include <glm/glm.hpp>

#include <cstdint>

namespace pf {
class Engine;
class Node;
} // namespace pf

struct LoopingEmitter {
    glm::vec3 at; // local position under the parent
    glm::vec4 color;
    float rate, lifetime, speed, size, gravity, radius;
    int max;
    uint32_t seed;
};

// A new child node of parent carrying the emitter.
pf::Node& AddLoopingEmitter(pf::Engine& engine, pf::Node& parent, const char* name, const LoopingEmitter& e);
