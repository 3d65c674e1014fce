#pragma once
// A small CPU particle system the renderer draws as camera-facing quads.
//
// While emitting, particles are born at `emissionRate` per second of scaled
// time (plus `burstCount` at once on Play) at random points of a sphere of
// `shapeRadius` around the node, flying outward at `startSpeed`. They live
// in world space: moving the node afterwards does not drag them along. Each
// ages by the frame's scaled delta time, falls by `gravity`, and is removed
// once its age reaches its lifetime. A non-looping system stops emitting
// after `duration` seconds. Stop() only ends emission; the living particles
// finish their lives. Randomness comes from the system's own generator,
// seeded by `randomSeed`, so a run replays exactly and the game's random
// draws are not disturbed. A headless engine bears no particles at all and
// never calls Update: a system there only knows whether it emits, its
// duration running out on the game clock.

#include "platform/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace pf {

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float size = 1.0f;
    glm::vec4 color{1.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public Component {
public:
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    glm::vec4 startColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec3 gravity{0.0f, 0.0f, 0.0f}; // world units per second squared
    float emissionRate = 10.0f;          // particles per second
    int burstCount = 0;                  // particles born at once by Play
    float shapeRadius = 1.0f;
    int maxParticles = 1000;
    uint32_t randomSeed = 1;

    void Start();
    void Update();

    // Starts emitting from the beginning of the duration; does nothing while already emitting.
    void Play();
    // Births n particles now, emitting or not.
    void Emit(int n);
    // Ends emission, by default on the systems of every node below this one too.
    void Stop(bool withChildren = true);

    bool isEmitting() const;
    // Its frame only moves and bears what a screen shows.
    static constexpr bool kScreenOnly = true;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

private:
    float random01();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float elapsed_ = 0.0f;
    float owed_ = 0.0f; // fraction of a particle carried to the next frame
    uint64_t state_ = 0;
    bool seeded_ = false;
    // The game clock at Play, which a headless system's duration runs on; in
    // the tail's padding, so a system takes no more room than before.
    float playedAt_ = 0.0f;
};

} // namespace pf
