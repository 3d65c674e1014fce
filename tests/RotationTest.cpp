/*
 * Checks the rotation helpers against hand-worked directions and angles, all in degrees. The
 * convention they pin down is yaw about Y, pitch about X and roll about Z, with yaw 0 facing +Z
 * and positive pitch looking down. Angles are compared on the circle and rotations by the angle
 * between them, since one rotation can have several angle triples and two quaternion signs. The
 * slerp path is the exception: it has to match glm bit for bit.
 */
#include "platform/core/Rotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace {

// Wide enough for float rounding in the components of unit vectors, which is what most callers
// compare.
constexpr float kEps = 1e-4f;

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Angles in [0, 360) that are equal on the circle: 359.99999 and 0 count as the same.
void expectSameAngles(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-2f) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pf::DeltaAngle(expected[i], actual[i]), 0.0f, eps) << "axis " << i;
}

TEST(RotationTest, YawTurnsForwardFromPlusZTowardPlusX) {
    struct Case {
        float yaw;
        glm::vec3 forward;
    };
    const float h = std::sqrt(0.5f);
    // A yaw of y faces (sin y, 0, cos y), so 45 gives h in both x and z. The values 270 and -90
    // are the same turn and must give the same forward.
    const Case cases[] = {{0, {0, 0, 1}},    {90, {1, 0, 0}}, {180, {0, 0, -1}},
                          {270, {-1, 0, 0}}, {45, {h, 0, h}}, {-90, {-1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        expectNear(pf::Forward(pf::Euler(0, c.yaw, 0)), c.forward);
    }
}

TEST(RotationTest, PositivePitchTiltsForwardDown) {
    const glm::vec3 f = pf::Forward(pf::Euler(30, 0, 0));
    EXPECT_LT(f.y, 0.0f);
    // y is -sin 30 and z is cos 30.
    expectNear(f, {0, -0.5f, std::sqrt(3.0f) / 2});
}

TEST(RotationTest, RollAppliesFirstThenPitchThenYaw) {
    const glm::quat q = pf::Euler(20, 50, 70);
    // A quaternion product applies its rightmost factor first, so roll stands last here and yaw
    // first. Swapping two factors gives another rotation.
    const glm::quat byHand = glm::angleAxis(glm::radians(50.0f), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0)) *
                             glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 0, 1));
    EXPECT_NEAR(pf::Angle(q, byHand), 0.0f, 1e-3f);
    EXPECT_NEAR(pf::Angle(pf::Euler(glm::vec3(20, 50, 70)), q), 0.0f, 1e-3f);
}

TEST(RotationTest, LookRotationFacesTheDirectionWithTheMatchingYaw) {
    struct Case {
        glm::vec3 direction;
        float yaw;
    };
    // The last two directions are not of unit length: {0, 0, 7} must turn like {0, 0, 1}, so
    // length may not matter.
    const Case cases[] = {{{0, 0, 1}, 0},  {{1, 0, 0}, 90},   {{0, 0, -1}, 180},  {{-1, 0, 0}, 270},
                          {{1, 0, 1}, 45}, {{1, 0, -1}, 135}, {{-1, 0, -1}, 225}, {{-1, 0, 1}, 315},
                          {{0, 0, 7}, 0},  {{3, 0, 3}, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        const glm::quat q = pf::LookRotation(c.direction);
        expectSameAngles(pf::EulerAngles(q), {0, c.yaw, 0});
        expectNear(pf::Forward(q), glm::normalize(c.direction));
        // Forward alone leaves roll free; the top staying at +Y fixes it.
        expectNear(q * glm::vec3(0, 1, 0), {0, 1, 0});
    }
}

TEST(RotationTest, LookRotationKeepsTheTopTowardUp) {
    const glm::vec3 forward = glm::normalize(glm::vec3(1, -1, 2));
    const glm::quat q = pf::LookRotation(forward);
    expectNear(pf::Forward(q), forward);
    const glm::vec3 top = q * glm::vec3(0, 1, 0);
    // With a sloping forward the top cannot stay at +Y. It has to be at right angles to forward
    // and still lean upward.
    EXPECT_NEAR(glm::dot(top, forward), 0.0f, kEps);
    EXPECT_GT(top.y, 0.0f);
    EXPECT_NEAR((q * glm::vec3(1, 0, 0)).y, 0.0f, kEps); // no roll
}

TEST(RotationTest, LookRotationOfZeroIsIdentity) {
    // glm::quat takes w first, so this is the identity.
    EXPECT_NEAR(pf::Angle(pf::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0)), 0.0f, 1e-4f);
}

TEST(RotationTest, LookRotationAlongUpPitchesStraightWithYawZero) {
    struct Case {
        glm::vec3 direction;
        glm::vec3 up;
        glm::vec3 angles;
    };
    // Direction and up are parallel or up is zero, so their cross product gives no sideways axis.
    // Looking straight up is pitch 270, that is -90, because positive pitch looks down.
    const Case cases[] = {{{0, 1, 0}, {0, 1, 0}, {270, 0, 0}},
                          {{0, -1, 0}, {0, 1, 0}, {90, 0, 0}},
                          {{0, 3, 0}, {0, 0, 0}, {270, 0, 0}},
                          {{1, 0, 0}, {1, 0, 0}, {0, 90, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angles.x);
        const glm::quat q = pf::LookRotation(c.direction, c.up);
        // Normalizing a zero-length cross product would give NaN, and that would spread into the
        // quaternion.
        EXPECT_FALSE(std::isnan(q.w));
        expectNear(pf::Forward(q), glm::normalize(c.direction));
        expectSameAngles(pf::EulerAngles(q), c.angles);
    }
}

TEST(RotationTest, EulerAnglesTurnsBackIntoTheSameAngles) {
    // Each pitch is less than 90 from level, counting 330 as -30 and 271 as -89. Within that span
    // one rotation has one triple, so the very same angles can be expected back.
    const glm::vec3 cases[] = {{0, 0, 0},      {0, 90, 0},  {30, 0, 0},    {0, 0, 45},    {330, 120, 10},
                               {10, 200, 300}, {89, 45, 0}, {271, 359, 1}, {60, 270, 180}};
    for (const glm::vec3& angles : cases) {
        SCOPED_TRACE(testing::Message() << angles.x << " " << angles.y << " " << angles.z);
        const glm::vec3 back = pf::EulerAngles(pf::Euler(angles));
        expectSameAngles(back, angles);
        for (int i = 0; i < 3; ++i) {
            // The result must lie in [0, 360): a tiny negative angle rounded up to 360 would fail
            // here, though expectSameAngles accepts it.
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
}

TEST(RotationTest, EulerAnglesOfAnyRotationRebuildsIt) {
    // Pitch beyond the vertical and straight up or down have other angles
    // for the same rotation; only the rotation itself has to come back.
    const glm::vec3 cases[] = {{120, 30, 40}, {90, 30, 0}, {-90, 10, 20}, {180, 0, 0}, {-45, -45, -45}};
    for (const glm::vec3& angles : cases) {
        SCOPED_TRACE(testing::Message() << angles.x << " " << angles.y << " " << angles.z);
        const glm::quat q = pf::Euler(angles);
        const glm::vec3 back = pf::EulerAngles(q);
        // Pitch comes back within 90 of level. For example 120, 30, 40 is the same rotation as 60,
        // 210, 220.
        EXPECT_TRUE(back.x <= 90.0f + kEps || back.x >= 270.0f - kEps) << back.x;
        EXPECT_NEAR(pf::Angle(pf::Euler(back), q), 0.0f, 0.05f);
    }
}

TEST(RotationTest, SlerpHalfwayTakesTheShortArcAndClampsT) {
    const glm::quat a = pf::Euler(0, 10, 0);
    const glm::quat b = pf::Euler(0, 100, 0);
    expectSameAngles(pf::EulerAngles(pf::Slerp(a, b, 0.5f)), {0, 55, 0});
    // Without the clamp, t = -1 would run on to yaw -80 and t = 2 to yaw 190.
    EXPECT_NEAR(pf::Angle(pf::Slerp(a, b, -1.0f), a), 0.0f, 1e-2f);
    EXPECT_NEAR(pf::Angle(pf::Slerp(a, b, 2.0f), b), 0.0f, 1e-2f);

    // 350 to 10 goes through 0, not round by 180; -b is the same rotation as b.
    const glm::quat c = pf::Euler(0, 350, 0);
    const glm::quat d = pf::Euler(0, 10, 0);
    expectSameAngles(pf::EulerAngles(pf::Slerp(c, d, 0.5f)), {0, 0, 0});
    // Negating d makes the dot product negative; a blend that ignored the sign would take the long
    // way round.
    expectSameAngles(pf::EulerAngles(pf::Slerp(c, -d, 0.5f)), {0, 0, 0});
}

TEST(RotationTest, ASlerpPathGivesGlmsSlerpToTheBit) {
    // Arcs of every size, both ways round, and nearly no arc at all (the straight blend).
    std::mt19937 random(7);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    int blended = 0;
    for (int arc = 0; arc < 200; ++arc) {
        const glm::quat a = pf::Euler(angle(random), angle(random), angle(random));
        // Every fourth arc turns b from a by a yaw of only 0, 0.001 or 0.002 degrees, which gives
        // 50 arcs meant for the straight blend.
        glm::quat b = arc % 4 == 0 ? a * pf::Euler(0, 0.001f * static_cast<float>(arc % 3), 0)
                                   : pf::Euler(angle(random), angle(random), angle(random));
        if (arc % 2 == 1) b = -b;
        // Counts arcs whose dot product is within epsilon of 1 or -1, where glm::slerp blends
        // linearly instead of dividing by a tiny sine.
        blended +=
            glm::dot(a, b) > 1.0f - glm::epsilon<float>() || -glm::dot(a, b) > 1.0f - glm::epsilon<float>();
        const pf::SlerpPath path(a, b);
        for (int i = -2; i <= 52; ++i) {
            const float t = static_cast<float>(i) / 50.0f; // past both ends too: held to [0, 1]
            // glm::slerp does not limit t, so it is clamped here to match what At does with -0.04
            // or 1.04.
            const glm::quat expected = glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f));
            const glm::quat got = path.At(t);
            // Compares bytes because == would take 0.0 and -0.0 as equal.
            ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "arc " << arc << ", t " << t;
        }
    }
    // Makes sure the near-zero arcs really reached the blend, or that branch would go unchecked.
    EXPECT_GT(blended, 10);
}

TEST(RotationTest, DeltaAngleIsTheShortestSignedTurn) {
    struct Case {
        float from;
        float to;
        float delta;
    };
    // Results lie in (-180, 180], so a half turn is +180 whichever way it is asked. From 1000 to
    // -1000 is -2000, and adding six full turns gives 160.
    const Case cases[] = {{0, 10, 10},   {10, 0, -10},   {350, 10, 20},  {10, 350, -20},    {0, 180, 180},
                          {180, 0, 180}, {0, -180, 180}, {0, 540, 180},  {720, 30, 30},     {-30, 30, 60},
                          {0, 359, -1},  {90, 90, 0},    {-190, 170, 0}, {1000, -1000, 160}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(pf::DeltaAngle(c.from, c.to), c.delta) << c.from << " -> " << c.to;
    }
}

TEST(RotationTest, AngleBetweenRotations) {
    EXPECT_NEAR(pf::Angle(pf::Euler(0, 0, 0), pf::Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(pf::Angle(pf::Euler(0, 350, 0), pf::Euler(0, 10, 0)), 20.0f, 1e-3f);
    EXPECT_NEAR(pf::Angle(pf::Euler(0, 0, 0), pf::Euler(0, 180, 0)), 180.0f, 1e-3f);
    EXPECT_NEAR(pf::Angle(pf::Euler(30, 40, 50), -pf::Euler(30, 40, 50)), 0.0f, 1e-3f);
    // The cosine of half this angle rounds to 1 in a float, so an acos of the dot product would
    // give 0 and miss the tolerance.
    EXPECT_NEAR(pf::Angle(pf::Euler(0, 0, 0), pf::Euler(0.01f, 0, 0)), 0.01f, 1e-4f);
}

} // namespace
