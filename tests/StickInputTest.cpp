/*
 * Checks how keys, a controller stick and a screen drag are each turned into a pair of axes no
 * longer than 1, and which source wins when several are in use. The functions under test are
 * static and keep nothing between calls here, so each case stands alone.
 */
#include "platform/ui/StickInput.h"

#include <gtest/gtest.h>

#include <cmath>

using pf::StickInput;

namespace {

float length(glm::vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

TEST(StickInputTest, KeysWalkAtSevenTenthsAndDashAtFullPush) {
    using Keys = StickInput::Keys;
    // Each part of a unit diagonal, about 0.707. Walking up and right gives 0.7 × 0.707 = 0.495 on
    // both axes, so the length stays 0.7 and diagonals are no faster. Opposite keys cancel out.
    const float d = std::sqrt(0.5f);
    struct Case {
        Keys keys;
        glm::vec2 axes;
    } cases[] = {
        {{}, {0, 0}},
        {{.up = true}, {0, 0.7f}},
        {{.down = true}, {0, -0.7f}},
        {{.left = true}, {-0.7f, 0}},
        {{.right = true, .dash = true}, {1, 0}},
        {{.up = true, .right = true}, {0.7f * d, 0.7f * d}},
        {{.down = true, .left = true, .dash = true}, {-d, -d}},
        {{.up = true, .down = true}, {0, 0}},
        {{.up = true, .down = true, .left = true}, {-0.7f, 0}},
        {{.dash = true}, {0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec2 axes = StickInput::FromKeys(c.keys);
        EXPECT_NEAR(axes.x, c.axes.x, 1e-5f);
        EXPECT_NEAR(axes.y, c.axes.y, 1e-5f);
    }
    // The avatar dashes from H² + V² = 0.9025: a held dash key crosses it, walking does not.
    const glm::vec2 dash = StickInput::FromKeys({.up = true, .left = true, .dash = true});
    const glm::vec2 walk = StickInput::FromKeys({.up = true, .left = true});
    EXPECT_GE(dash.x * dash.x + dash.y * dash.y, 0.9025f);
    EXPECT_LT(walk.x * walk.x + walk.y * walk.y, 0.9025f);
}

TEST(StickInputTest, AControllerRestsInItsDeadZoneAndStillReachesTheRim) {
    // The length is about 0.18, inside the dead zone of 0.2, so both axes are exactly 0.
    EXPECT_EQ(StickInput::FromStick({0.1f, -0.15f}), glm::vec2(0, 0));
    EXPECT_NEAR(length(StickInput::FromStick({0.0f, 1.0f})), 1.0f, 1e-5f);
    EXPECT_NEAR(length(StickInput::FromStick({1.0f, 1.0f})), 1.0f, 1e-5f); // a square gate's corner
    const glm::vec2 half = StickInput::FromStick({0.6f, 0.0f});
    EXPECT_NEAR(half.x, 0.5f, 1e-5f); // (0.6 - 0.2) / 0.8
    EXPECT_EQ(half.y, 0.0f);
    EXPECT_LT(StickInput::FromStick({-0.6f, 0.0f}).x, 0.0f);
}

TEST(StickInputTest, ADragIsItsOffsetOverTheRadiusHeldToTheRim) {
    const glm::vec2 inside = StickInput::FromDrag({30.0f, -40.0f}, 100.0f);
    EXPECT_NEAR(inside.x, 0.3f, 1e-6f);
    EXPECT_NEAR(inside.y, -0.4f, 1e-6f);
    // The offset is 500 long, five times the radius. Its direction is kept and its length cut to
    // 1: 300 / 500 = 0.6 and 400 / 500 = 0.8.
    const glm::vec2 beyond = StickInput::FromDrag({300.0f, 400.0f}, 100.0f);
    EXPECT_NEAR(beyond.x, 0.6f, 1e-6f);
    EXPECT_NEAR(beyond.y, 0.8f, 1e-6f);
    // A radius of 0 gives rest and not a division by zero.
    EXPECT_EQ(StickInput::FromDrag({5.0f, 5.0f}, 0.0f), glm::vec2(0, 0));
}

TEST(StickInputTest, ADragWinsOverKeysWhichWinOverTheController) {
    const glm::vec2 keys(0.7f, 0.0f), stick(0.0f, -1.0f);
    // A drag that is present but zero still wins; only nullopt means that there is no drag. Keys
    // have no such mark, so zero keys give way to the stick.
    EXPECT_EQ(StickInput::Combine(glm::vec2(0.0f, 0.0f), keys, stick),
              glm::vec2(0, 0)); // finger resting on the knob
    EXPECT_EQ(StickInput::Combine(std::nullopt, keys, stick), keys);
    EXPECT_EQ(StickInput::Combine(std::nullopt, glm::vec2(0.0f), stick), stick);
}
