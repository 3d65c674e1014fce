/*
 * Drives particle systems on a simulated clock and checks how many particles live, where they are
 * and whether emission is still on. The fixture's tests build systems through one helper, adjust
 * public fields, then advance the engine in 0.1 s frames and read the results. Fields are set
 * before the first frame, since a system starts playing by itself. The headless test builds its
 * own engine, because that mode is switched on before any node exists.
 */
#include "platform/render/ParticleSystem.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void run(float seconds) { engine.RunFor(seconds, 0.1f); }
    pf::ParticleSystem& make(pf::Node* parent = nullptr) {
        pf::ParticleSystem& ps = engine.CreateNode("TransformEffectSmoke", parent).Add<pf::ParticleSystem>();
        // Ten per second is one particle per 0.1 s frame, so expected counts can be worked out by
        // hand.
        ps.emissionRate = 10.0f;
        ps.startLifetime = 1.0f;
        return ps;
    }
    pf::Engine engine;
};

TEST_F(ParticleSystemTest, PlaysOnAwakeAndEmitsAtItsRate) {
    pf::ParticleSystem& ps = make();
    ps.burstCount = 3;
    run(0.5f);
    EXPECT_TRUE(ps.isEmitting());
    // The burst gives 3 and 0.5 s at 10 per second gives 5; with a 1 s lifetime none has died yet.
    EXPECT_EQ(ps.particleCount(), 3 + 5);
}

TEST_F(ParticleSystemTest, StopKeepsTheLivingParticlesUntilTheirLifetimeEnds) {
    pf::ParticleSystem& ps = make();
    run(0.5f);
    const int alive = ps.particleCount();
    ASSERT_GT(alive, 0);
    ps.Stop();
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_EQ(ps.particleCount(), alive); // nothing is cleared

    int previous = alive;
    for (int frame = 0; frame < 12; ++frame) {
        run(0.1f);
        EXPECT_LE(ps.particleCount(), previous); // none is born
        previous = ps.particleCount();
    }
    EXPECT_EQ(ps.particleCount(), 0); // 1.2 s later every one has lived its 1 s
}

TEST_F(ParticleSystemTest, StopReachesTheSystemsOfChildNodes) {
    pf::ParticleSystem& parent = make();
    pf::ParticleSystem& child = make(&parent.node());
    run(0.2f);
    parent.Stop();
    EXPECT_FALSE(child.isEmitting());
    EXPECT_GT(child.particleCount(), 0);
}

TEST_F(ParticleSystemTest, ANonLoopingSystemStopsEmittingAfterItsDuration) {
    pf::ParticleSystem& ps = make();
    ps.looping = false;
    ps.duration = 0.25f; // 2.5 particles' worth at 10 per second
    // Outlives the 1 s run, so the count is everything ever emitted: 0.25 * 10 = 2.5, and the half
    // never becomes a particle.
    ps.startLifetime = 10.0f;
    run(1.0f);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_EQ(ps.particleCount(), 2);
}

TEST_F(ParticleSystemTest, ParticlesFlyInWorldSpaceUnderGravity) {
    pf::ParticleSystem& ps = make();
    // Leaves Emit(1) as the only source; zero radius and speed then make the start point and
    // velocity exact.
    ps.playOnAwake = false;
    ps.shapeRadius = 0.0f;
    ps.startSpeed = 0.0f;
    ps.gravity = {0.0f, -10.0f, 0.0f};
    ps.node().SetPosition({5.0f, 0.0f, 5.0f});
    ps.Emit(1);
    ps.node().SetPosition({100.0f, 0.0f, 0.0f}); // the particle does not follow
    run(0.5f);
    ASSERT_EQ(ps.particleCount(), 1);
    const pf::Particle& p = ps.particles()[0];
    EXPECT_FLOAT_EQ(p.position.x, 5.0f);
    EXPECT_NEAR(p.velocity.y, -5.0f, 1e-4);
    // The exact fall is 10 * 0.5² / 2 = 1.25; stepping velocity before position gives 1.5, so the
    // bound is loose.
    EXPECT_LT(p.position.y, -1.0f);
    EXPECT_NEAR(p.age, 0.5f, 1e-4);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    pf::ParticleSystem& a = make();
    pf::ParticleSystem& b = make();
    pf::ParticleSystem& c = make();
    c.randomSeed = 2;
    run(0.3f);
    ASSERT_EQ(a.particleCount(), b.particleCount());
    ASSERT_GT(a.particleCount(), 0);
    for (int i = 0; i < a.particleCount(); ++i)
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
    EXPECT_NE(a.particles()[0].position, c.particles()[0].position);
    // Going back along a constant velocity for the particle's age recovers its birth point, which
    // must lie within 1 of the origin.
    for (const pf::Particle& p : a.particles())
        EXPECT_LE(glm::length(p.position - glm::vec3(p.velocity) * p.age), 1.0f + 1e-4f);
}

TEST(HeadlessParticleSystemTest, IsNeverUpdatedAndItsDurationRunsOutOnTheGameClock) {
    pf::Engine engine;
    engine.SetHeadless(true);
    pf::ParticleSystem& once = engine.CreateNode("Hit").Add<pf::ParticleSystem>();
    once.looping = false;
    once.duration = 0.25f;
    once.emissionRate = 10.0f;
    pf::ParticleSystem& looping = engine.CreateNode("Snow").Add<pf::ParticleSystem>();
    engine.RunFor(0.2f, 0.1f);
    // 0.2 s is still inside the 0.25 s duration; the next frame, at 0.3 s, is past it.
    EXPECT_TRUE(once.isEmitting());
    engine.RunFor(0.1f, 0.1f);
    EXPECT_FALSE(once.isEmitting());
    EXPECT_TRUE(looping.isEmitting());
    EXPECT_EQ(once.particleCount() + looping.particleCount(), 0);
    // Played again, it emits again for its duration.
    once.Play();
    EXPECT_TRUE(once.isEmitting());
    engine.RunFor(0.3f, 0.1f);
    EXPECT_FALSE(once.isEmitting());
}

} // namespace
