/*
 * Checks where UiFollow puts a marker on the canvas: on the screen point of a world node, on the
 * centre of another canvas node, or, with neither, where it already was. Those tests run one
 * engine frame, while the arrow and initial placements are called directly and read back at once.
 * Expected points come from the same camera or from the 1280 x 720 screen, whose half size is 640
 * x 360.
 */
#include "interaction/UiFollow.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectLayout.h"
#include "platform/render/Screen.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

// A camera at the origin looking along +Z at a 1280 x 720 screen, and a
// 100 x 60 marker anchored at the centre of a canvas at scale 1.
class UiFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Screen::SetSize(1280, 720);
        pf::Node& cam = engine.CreateNode("Main Camera");
        camera = cam.Add<pf::Camera>();
        camera->isMain = true;
        pf::Node& canvas = engine.CreateNode("Canvas");
        canvas.Add<pf::Canvas>();
        pf::Node& marker = engine.CreateNode("Marker", &canvas);
        layout = marker.Add<pf::RectLayout>();
        layout->sizeDelta = {100.0f, 60.0f};
        follow = marker.Add<UiFollow>();
        follow->ThisRectTransform = marker;
        // The world node is the default source; tests of the other cases clear SlotTransformFollow
        // first.
        target = engine.CreateNode("Target");
        follow->SlotTransformFollow = target;
    }
    glm::vec2 onScreen() { return pf::Ui::ScreenPosition(follow->node()); }

    // Declared first and so destroyed last, after the Refs to its nodes and components.
    pf::Engine engine;
    pf::Ref<pf::Camera> camera;
    pf::Ref<pf::RectLayout> layout;
    pf::Ref<UiFollow> follow;
    pf::Ref<pf::Node> target;
};

TEST_F(UiFollowTest, EachFrameTheMarkerSitsOnItsNodesScreenPointEvenOffScreen) {
    target->SetPosition({30.0f, 2.0f, 10.0f}); // far to the right, off screen
    // A leftover tilt, which the frame must reset to the identity rotation.
    follow->node().SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 0, 1)));
    engine.Frame(1.0f / 60.0f);
    const glm::vec3 p = camera->WorldToScreenPoint(target->position());
    // Guards the setup: if the point were on screen, the checks below would not cover the
    // off-screen case.
    ASSERT_GT(p.x, 1280.0f);
    EXPECT_NEAR(onScreen().x, p.x, 1e-2f);
    EXPECT_NEAR(onScreen().y, p.y, 1e-2f);
    EXPECT_EQ(follow->node().localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(UiFollowTest, WithoutAWorldNodeItFollowsTheCentreOfAnOnScreenNode) {
    follow->SlotTransformFollow = nullptr;
    pf::Node& other = engine.CreateNode("Other", engine.Find("Canvas"));
    pf::RectLayout& r = other.Add<pf::RectLayout>();
    r.anchorMin = r.anchorMax = {0.0f, 0.0f};
    // With the pivot in the corner, the node's position (100, 200) differs from its centre, (100 +
    // 40, 200 + 20) = (140, 220). Following the pivot would fail here.
    r.pivot = {0.0f, 0.0f};
    r.anchoredPosition = {100.0f, 200.0f};
    r.sizeDelta = {80.0f, 40.0f};
    follow->SlotRectTransformFollow = other;
    engine.Frame(1.0f / 60.0f);
    EXPECT_NEAR(onScreen().x, 140.0f, 1e-3f);
    EXPECT_NEAR(onScreen().y, 220.0f, 1e-3f);
}

TEST_F(UiFollowTest, WithNothingToFollowItStaysPut) {
    follow->SlotTransformFollow = nullptr;
    layout->anchoredPosition = {12.0f, 34.0f};
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(layout->anchoredPosition, glm::vec2(12.0f, 34.0f));
}

TEST_F(UiFollowTest, ANodeBehindTheCameraPinsTheArrowToTheBottomEdge) {
    target->SetPosition({5.0f, 0.0f, -10.0f});
    // No engine frame runs in the arrow tests, so the per-frame following cannot move the marker
    // before it is read.
    follow->Arrow画面外();
    // Level with the eye behind the camera: straight down to the inset edge, 50 pixels lower.
    EXPECT_NEAR(layout->anchoredPosition.y, -(360.0f - 30.0f) - 50.0f, 1e-3f);
    EXPECT_GT(layout->anchoredPosition.x, 0.0f); // turned back to the node's side
    // 640 less half the marker's width of 100. Staying below it means the arrow is on the bottom
    // edge and not in the corner.
    EXPECT_LT(layout->anchoredPosition.x, 640.0f - 50.0f);
}

TEST_F(UiFollowTest, AnOffScreenNodeInFrontSlidesTheArrowInsideAlongTheRay) {
    target->SetPosition({40.0f, 0.0f, 10.0f});
    follow->Arrow画面外();
    // The same inset limit, 590, now reached exactly, because the ray leaves through the right
    // side.
    EXPECT_NEAR(layout->anchoredPosition.x, 640.0f - 50.0f, 1e-2f);
    // The node is level with the camera, so the ray stays at height 0 and just the 50 pixel drop
    // remains.
    EXPECT_NEAR(layout->anchoredPosition.y, -50.0f, 1e-2f);
}

TEST_F(UiFollowTest, AnOnScreenNodeKeepsTheArrowOverIt) {
    target->SetPosition({1.0f, 1.0f, 10.0f});
    follow->Arrow画面外();
    const glm::vec3 p = camera->WorldToScreenPoint(target->position());
    // The marker is anchored at the canvas centre, so half the screen is taken off the screen
    // point; y also loses the 50 pixels.
    EXPECT_NEAR(layout->anchoredPosition.x, p.x - 640.0f, 1e-3f);
    EXPECT_NEAR(layout->anchoredPosition.y, p.y - 360.0f - 50.0f, 1e-3f);
}

TEST_F(UiFollowTest, TheInitialPlaceIsOneUnitAboveTheNode) {
    target->SetPosition({1.0f, 0.0f, 10.0f});
    follow->Set初期位置();
    // The unit is added in world space before projecting, so its size in pixels depends on the
    // node's distance.
    const glm::vec3 p = camera->WorldToScreenPoint({1.0f, 1.0f, 10.0f});
    EXPECT_NEAR(onScreen().x, p.x, 1e-3f);
    EXPECT_NEAR(onScreen().y, p.y, 1e-3f);
}
