#include "platform/render/Frustum.h"
#include "platform/render/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Rotation.h"
#include "platform/render/Screen.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A follow camera's view: above and behind, pitched down and turned, 16:9, 60° high.
class FrustumTest : public ::testing::Test {
protected:
    FrustumTest() {
        pf::Screen::SetSize(1280, 720);
        node.SetPosition({40.0f, 18.0f, -12.0f});
        node.SetRotation(pf::Euler(35.0f, 30.0f, 0.0f));
        camera.isMain = true;
    }

    glm::mat4 viewProj() const { return camera.projection() * camera.view(); }
    // A node's matrix placed `ahead` along the view, `right` and `up` across it, in world units.
    glm::mat4 at(float ahead, float right, float up) const {
        const glm::vec3 p = node.position() + node.forward() * ahead + node.right() * right + node.up() * up;
        return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(node.rotation());
    }
    // The view is 2 · d · tan 30° high and 16/9 of that wide at distance d.
    static float halfWidth(float d) { return d * std::tan(glm::radians(30.0f)) * 16.0f / 9.0f; }

    pf::Engine engine;
    pf::Node& node = engine.CreateNode("Main Camera");
    pf::Camera& camera = node.Add<pf::Camera>();
};

const pf::Bounds kUnit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};

TEST_F(FrustumTest, BoxesInsideStraddlingAndOutsideTheView) {
    const pf::Frustum frustum(viewProj());
    const float edge = halfWidth(10.0f);
    const glm::mat4 upright = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {0, 0, 1});
    const glm::mat4 rod = glm::scale(glm::mat4(1.0f), {30.0f, 0.2f, 0.2f});
    const pf::Bounds corner{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    struct Case {
        const char* what;
        pf::Bounds bounds;
        glm::mat4 model;
        bool seen;
    } cases[] = {
        {"straight ahead", kUnit, at(10, 0, 0), true},
        {"wholly right of the view", kUnit, at(10, edge + 5, 0), false},
        {"wholly left of the view", kUnit, at(10, -edge - 5, 0), false},
        {"wholly above the view", kUnit, at(10, 0, 10), false},
        {"across the right edge", kUnit, at(10, edge, 0), true},
        {"mostly inside the bottom edge", kUnit, at(10, 0, -10 * std::tan(glm::radians(30.0f)) + 0.45f),
         true},
        {"behind the eye", kUnit, at(-5, 0, 0), false},
        {"nearer than the near plane",
         {{-0.05f, -0.05f, -0.05f}, {0.05f, 0.05f, 0.05f}},
         at(0.1f, 0, 0),
         false},
        {"around the eye", {{-2, -2, -2}, {2, 2, 2}}, at(0, 0, 0), true},
        {"beyond the far plane", {{-5, -5, -5}, {5, 5, 5}}, at(1100, 0, 0), false},
        {"across the far plane", {{-5, -5, -5}, {5, 5, 5}}, at(1000, 0, 0), true},
        // A long rod beside the view reaches into it lying across the view, not standing upright.
        {"scaled rod reaching in", kUnit, at(10, edge + 10, 0) * rod, true},
        {"scaled rod turned upright", kUnit, at(10, edge + 10, 0) * upright * rod, false},
        // Bounds off the node's origin: a mirroring scale flips them to the other side.
        {"scaled corner bounds pointing out", corner,
         at(10, edge + 1, 0) * glm::scale(glm::mat4(1.0f), {15.0f, 15.0f, 0.2f}), false},
        {"mirrored corner bounds pointing in", corner,
         at(10, edge + 1, 0) * glm::scale(glm::mat4(1.0f), {-15.0f, 15.0f, 0.2f}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.Intersects(c.bounds, c.model), c.seen) << c.what;
}

TEST_F(FrustumTest, BallsAreCulledOnlyWhenWhollyOutside) {
    const pf::Frustum frustum(viewProj());
    const float edge = halfWidth(20.0f);
    const glm::vec3 ahead = node.position() + node.forward() * 20.0f;
    EXPECT_TRUE(frustum.IntersectsSphere(ahead, 0.1f));
    // The edge plane leans out 46°, so a ball 1.2 beyond the edge along the screen's
    // right lies 0.84 from the plane, and one 2.0 beyond lies 1.4 from it.
    EXPECT_TRUE(frustum.IntersectsSphere(ahead + node.right() * (edge + 1.2f), 1.2f));
    EXPECT_FALSE(frustum.IntersectsSphere(ahead + node.right() * (edge + 2.0f), 1.2f));
    EXPECT_FALSE(frustum.IntersectsSphere(node.position() - node.forward() * 3.0f, 1.0f));
}

// Whatever the box, its node's turn and scale: if any point of it lies in the
// clip volume, it is kept. Boxes are drawn around the view's edges, so many
// are culled and many straddle.
TEST_F(FrustumTest, NoBoxWithAPointInTheViewIsEverCulled) {
    const glm::mat4 vp = viewProj();
    const pf::Frustum frustum(vp);
    pf::Random::Seed(21);
    int culled = 0, kept = 0, seen = 0;
    for (int i = 0; i < 2000; ++i) {
        const float d = pf::Random::Range(-5.0f, 60.0f);
        const float reach = halfWidth(std::abs(d)) * 1.6f + 2.0f;
        const glm::vec3 size{pf::Random::Range(0.05f, 4.0f), pf::Random::Range(0.05f, 4.0f),
                             pf::Random::Range(0.05f, 4.0f)};
        const glm::vec3 offset{pf::Random::Range(-2.0f, 2.0f), pf::Random::Range(-2.0f, 2.0f),
                               pf::Random::Range(-2.0f, 2.0f)};
        const pf::Bounds bounds{offset - size * 0.5f, offset + size * 0.5f};
        const glm::vec3 scale{pf::Random::Range(-3.0f, 3.0f), pf::Random::Range(0.1f, 3.0f),
                              pf::Random::Range(0.1f, 3.0f)};
        const glm::mat4 model =
            at(d, pf::Random::Range(-reach, reach), pf::Random::Range(-reach * 0.6f, reach * 0.6f)) *
            glm::mat4_cast(pf::Euler(pf::Random::Range(0.0f, 360.0f), pf::Random::Range(0.0f, 360.0f),
                                     pf::Random::Range(0.0f, 360.0f))) *
            glm::scale(glm::mat4(1.0f), scale);
        bool anyInside = false;
        for (int s = 0; s < 64 && !anyInside; ++s) {
            // The corners first, then points inside the box.
            const glm::vec3 t = s < 8
                                    ? glm::vec3(s & 1, (s >> 1) & 1, (s >> 2) & 1)
                                    : glm::vec3(pf::Random::Range(0.0f, 1.0f), pf::Random::Range(0.0f, 1.0f),
                                                pf::Random::Range(0.0f, 1.0f));
            const glm::vec4 clip = vp * model * glm::vec4(bounds.min + t * (bounds.max - bounds.min), 1.0f);
            anyInside =
                std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w && std::abs(clip.z) <= clip.w;
        }
        const bool intersects = frustum.Intersects(bounds, model);
        if (anyInside) {
            ++seen;
            EXPECT_TRUE(intersects) << "box " << i;
        }
        (intersects ? kept : culled)++;
    }
    // The draw covers all three outcomes, so the check above is not vacuous.
    EXPECT_GT(culled, 200);
    EXPECT_GT(seen, 200);
    EXPECT_GT(kept, seen);
}

TEST(FrustumEdgeTest, ADefaultOrBrokenFrustumKeepsEverything) {
    const glm::mat4 far = glm::translate(glm::mat4(1.0f), {1e6f, 0.0f, 0.0f});
    EXPECT_TRUE(pf::Frustum().Intersects(kUnit, far));
    EXPECT_TRUE(pf::Frustum(glm::mat4(0.0f)).Intersects(kUnit, far));
    EXPECT_TRUE(pf::Frustum(glm::mat4(0.0f)).IntersectsSphere({1e6f, 0.0f, 0.0f}, 1.0f));
}

} // namespace
