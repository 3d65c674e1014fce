#include "platform/render/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Rotation.h"
#include "platform/render/Screen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        // Looking down at the world from above and behind, turned a little, as the follow camera does.
        node.SetPosition({10.0f, 20.0f, -5.0f});
        node.SetRotation(pf::Euler(35.0f, 30.0f, 0.0f));
        camera.isMain = true;
    }
    ~CameraTest() override { pf::Screen::SetSize(1280, 720); }
    glm::vec3 ahead(float distance) const { return node.position() + node.forward() * distance; }

    pf::Engine engine;
    pf::Node& node = engine.CreateNode("Main Camera");
    pf::Camera& camera = node.Add<pf::Camera>();
};

TEST_F(CameraTest, APointStraightAheadIsTheScreenCentreAtItsDistance) {
    const glm::vec3 p = camera.WorldToScreenPoint(ahead(12.0f));
    EXPECT_NEAR(p.x, 640.0f, 1e-2);
    EXPECT_NEAR(p.y, 360.0f, 1e-2);
    EXPECT_NEAR(p.z, 12.0f, 1e-4);
}

TEST_F(CameraTest, RightIsRightAndUpIsUpOnScreen) {
    const glm::vec3 right = camera.WorldToScreenPoint(ahead(10.0f) + node.right());
    const glm::vec3 up = camera.WorldToScreenPoint(ahead(10.0f) + node.up());
    EXPECT_GT(right.x, 640.0f);
    EXPECT_NEAR(right.y, 360.0f, 1e-2);
    EXPECT_GT(up.y, 360.0f);
    EXPECT_NEAR(up.x, 640.0f, 1e-2);
}

TEST_F(CameraTest, TheFrustumCornersAreTheViewportCorners) {
    pf::Screen::SetSize(1000, 500);
    camera.fieldOfView = 50.0f;
    const float d = 30.0f;
    const float halfH = d * std::tan(glm::radians(25.0f));
    const float halfW = halfH * 2.0f;
    struct Case {
        float sx, sy; // which corner
    } cases[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const Case& c : cases) {
        const glm::vec3 world = ahead(d) + node.right() * (c.sx * halfW) + node.up() * (c.sy * halfH);
        const glm::vec3 v = camera.WorldToViewportPoint(world);
        EXPECT_NEAR(v.x, (c.sx + 1) / 2, 1e-4);
        EXPECT_NEAR(v.y, (c.sy + 1) / 2, 1e-4);
        EXPECT_NEAR(v.z, d, 1e-3);
        const glm::vec3 s = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(s.x, v.x * 1000.0f, 1e-2);
        EXPECT_NEAR(s.y, v.y * 500.0f, 1e-2);
    }
}

// The field of view spans the shorter side: a portrait screen shows across
// what a landscape one shows from top to bottom, and landscape keeps the plain
// vertical field.
TEST_F(CameraTest, PortraitSharesTheFieldBetweenItsWidthAndItsHeight) {
    camera.fieldOfView = 70.0f;
    const float d = 20.0f;
    const float half = d * std::tan(glm::radians(35.0f)); // half the field at that distance
    const float tall = std::sqrt(1280.0f / 720.0f);
    struct Case {
        int width, height;
        glm::vec2 edge; // toward the right edge (1, 0) or the top edge (0, 1)
        float reach;    // that edge's distance off the centre, in halves of the field
    } cases[] = {
        {1280, 720, {0.0f, 1.0f}, 1.0f},        // landscape: the height keeps the field
        {720, 1280, {1.0f, 0.0f}, 1.0f / tall}, // portrait: wider than a strip of the field...
        {720, 1280, {0.0f, 1.0f}, tall},        // ...and taller than the field
        {1000, 1000, {1.0f, 0.0f}, 1.0f},       // square: both
        {1000, 1000, {0.0f, 1.0f}, 1.0f},
    };
    for (const Case& c : cases) {
        pf::Screen::SetSize(c.width, c.height);
        const glm::vec3 world = ahead(d) + (node.right() * c.edge.x + node.up() * c.edge.y) * half * c.reach;
        const glm::vec3 v = camera.WorldToViewportPoint(world);
        EXPECT_NEAR(c.edge.x != 0.0f ? v.x : v.y, 1.0f, 1e-4) << c.width << " x " << c.height;
    }
    pf::Screen::SetSize(1280, 720);
    EXPECT_FLOAT_EQ(camera.verticalFieldOfView(), 70.0f);
}

TEST_F(CameraTest, APointBehindHasANegativeDistance) {
    EXPECT_NEAR(camera.WorldToScreenPoint(ahead(-8.0f) + node.right()).z, -8.0f, 1e-4);
    // Mirrored through the centre by the perspective divide.
    EXPECT_LT(camera.WorldToScreenPoint(ahead(-8.0f) + node.right()).x, 640.0f);
}

TEST_F(CameraTest, ProjectionMapsTheClipPlanesToTheDepthRange) {
    const glm::mat4 pv = camera.projection() * camera.view();
    const glm::vec4 nearPoint = pv * glm::vec4(ahead(camera.nearClip), 1.0f);
    const glm::vec4 farPoint = pv * glm::vec4(ahead(camera.farClip), 1.0f);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-3);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-3);
}

TEST_F(CameraTest, MainIsTheFirstEnabledMainCameraOnAnActiveNode) {
    pf::Node& other = engine.CreateNode("Mask Camera");
    pf::Camera& mask = other.Add<pf::Camera>();
    EXPECT_EQ(pf::Camera::Main(), &camera);
    mask.isMain = true;
    EXPECT_EQ(pf::Camera::Main(), &camera);
    camera.enabled = false;
    EXPECT_EQ(pf::Camera::Main(), &mask);
    other.SetActive(false);
    EXPECT_EQ(pf::Camera::Main(), nullptr);
    camera.enabled = true;
    EXPECT_EQ(pf::Camera::Main(), &camera);
    engine.DestroyImmediate(node);
    EXPECT_EQ(pf::Camera::Main(), nullptr);
}

} // namespace
