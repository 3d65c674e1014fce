/*
 * Simulates particles on the CPU. Update first moves and ages the living ones and drops the
 * expired, then works out how many births the frame owes and hands that count to Emit, so newborns
 * stay at age 0 until the next frame. Play resets the clocks and sends its burst through the same
 * Emit.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace pf {

void ParticleSystem::Start() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Asks isEmitting, not emitting_: headless, the flag stays set after a one-shot runs out, and
    // it must still be playable again.
    if (isEmitting()) return;
    emitting_ = true;
    elapsed_ = 0.0f;
    playedAt_ = static_cast<float>(Engine::Current().time().time);
    owed_ = 0.0f;
    Emit(burstCount);
}

bool ParticleSystem::isEmitting() const {
    Engine& engine = Engine::Current();
    if (emitting_ && !looping && engine.headless()) return engine.time().time - playedAt_ < duration;
    return emitting_;
}

void ParticleSystem::Stop(bool withChildren) {
    emitting_ = false;
    if (!withChildren) return;
    for (ParticleSystem* child : node().GetAllInChildren<ParticleSystem>(true))
        child->emitting_ = false;
}

// splitmix64: small, and the same sequence on every compiler.
float ParticleSystem::random01() {
    // Seeded at the first draw, so a later change of randomSeed has no effect.
    if (!seeded_) {
        state_ = randomSeed;
        seeded_ = true;
    }
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Emit(int n) {
    if (Engine::Current().headless()) return; // no one would see them
    const glm::vec3 centre = node().position();
    for (int i = 0; i < n && particleCount() < maxParticles; ++i) {
        // A point of the unit ball by rejection: uniform, and its direction is the flight direction.
        glm::vec3 p;
        do {
            p = glm::vec3(random01(), random01(), random01()) * 2.0f - 1.0f;
        } while (glm::dot(p, p) > 1.0f);
        const float length = glm::length(p);
        // A point almost at the centre gives no usable direction, so it flies up.
        const glm::vec3 direction = length > 1e-6f ? p / length : glm::vec3(0.0f, 1.0f, 0.0f);
        Particle particle;
        particle.position = centre + p * shapeRadius;
        particle.velocity = direction * startSpeed;
        particle.size = startSize;
        particle.color = startColor;
        particle.lifetime = startLifetime;
        particles_.push_back(particle);
    }
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting_) return;
    float emitTime = dt;
    // Only the part of the frame inside duration counts: with duration 5, elapsed 4.9 and dt 0.25,
    // about 0.1 s emits.
    if (!looping) emitTime = std::max(0.0f, std::min(dt, duration - elapsed_));
    elapsed_ += dt;
    owed_ += emissionRate * emitTime;
    // At 10 per second and dt 0.25, 2.5 are owed: 2 are born and 0.5 waits.
    const float whole = std::floor(owed_);
    owed_ -= whole;
    Emit(static_cast<int>(whole));
    if (!looping && elapsed_ >= duration) emitting_ = false;
}

} // namespace pf
