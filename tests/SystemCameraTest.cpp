/*
 * Builds a small camera rig in a real engine and checks how the view leans with the stick and
 * follows the avatar. The fixture nests Axis under the rig and the camera under Axis, wires
 * SystemCamera to them while the rig is inactive, then activates it and runs one frame. Each later
 * test writes the stick value or moves the avatar, runs frames, and reads the result back from the
 * camera's local pose and field of view.
 */
#include "interaction/SystemCamera.h"
#include "platform/render/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPitch = 50.0f;
constexpr glm::vec3 kOffset{0.0f, 13.0f, -11.0f};
constexpr float kFov = 60.0f;

} // namespace

class SystemCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        avatar = engine.CreateNode("UnitPlayer");
        avatar->SetPosition({10.0f, 2.0f, 20.0f});
        pf::Node& rig = engine.CreateNode("SystemCamera");
        rig.SetActive(false); // wired first, started by the first frame
        system = rig.Add<SystemCamera>();
        pf::Node& axis = engine.CreateNode("Axis", &rig);
        pf::Node& cam = engine.CreateNode("Main Camera", &axis);
        cam.SetLocalPosition(kOffset);
        cam.SetLocalRotation(pf::Euler(kPitch, 0.0f, 0.0f));
        camera = cam.Add<pf::Camera>();
        camera->isMain = true;
        camera->fieldOfView = kFov;
        system->SlotTransformTarget = avatar;
        system->TransformAxis = axis;
        system->TransformCamera = cam;
        system->TransformSnow = engine.CreateNode("Snow", &cam);
        system->TransformDust = engine.CreateNode("Dust", &cam);
        rig.SetActive(true);
        // A frame of zero length lets the component start without any time passing, so the tests
        // begin from the exact rest pose.
        engine.Frame(0.0f);
    }
    pf::Node& cam() { return *system->TransformCamera; }
    // Euler angles may come back in 0 to 360, so values above 180 are folded to negative ones: 350
    // becomes -10 and can be compared with a small tolerance.
    float pitch() {
        float x = pf::EulerAngles(cam().localRotation()).x;
        return x > 180.0f ? x - 360.0f : x;
    }

    pf::Engine engine;
    pf::Ref<pf::Node> avatar;
    pf::Ref<SystemCamera> system;
    pf::Ref<pf::Camera> camera;
};

TEST_F(SystemCameraTest, StartHidesTheSnowAndTheDust) {
    EXPECT_FALSE(system->TransformSnow->activeSelf());
    EXPECT_FALSE(system->TransformDust->activeSelf());
}

TEST_F(SystemCameraTest, AtFullStickItSettlesFlatterLowerAndNarrowerAndComesBack) {
    system->floatJoystick距離 = 1.0f;
    // The approach is exponential and never lands exactly: after 900 frames at rate 1 about e^-15
    // of the gap is left, far below the tolerances.
    engine.RunFor(15.0f, kFrame);
    EXPECT_NEAR(pitch(), kPitch - 20.0f, 0.05f);
    EXPECT_NEAR(cam().localPosition().y, kOffset.y - 7.5f, 0.01f);
    EXPECT_FLOAT_EQ(cam().localPosition().x, kOffset.x);
    EXPECT_NEAR(cam().localPosition().z, kOffset.z, 1e-4f);
    EXPECT_NEAR(camera->fieldOfView, kFov - 40.0f, 0.01f);
    EXPECT_LT(std::fabs(pf::EulerAngles(cam().localRotation()).y - 0.0f), 0.01f);

    system->floatJoystick距離 = 0.0f;
    engine.RunFor(6.0f, kFrame);
    EXPECT_NEAR(pitch(), kPitch, 0.05f);
    EXPECT_NEAR(cam().localPosition().y, kOffset.y, 0.01f);
    EXPECT_NEAR(camera->fieldOfView, kFov, 0.01f);
}

TEST_F(SystemCameraTest, ItReturnsToRestThreeTimesFasterThanItLeans) {
    system->floatJoystick距離 = 1.0f;
    engine.RunFor(0.5f, kFrame);
    const float leaned = (kFov - camera->fieldOfView) / 40.0f; // share of the way covered
    // The lean must be complete before the release, because the returned share is measured from
    // the full 40 degree change.
    engine.RunFor(20.0f, kFrame);
    system->floatJoystick距離 = 0.0f;
    engine.RunFor(0.5f, kFrame);
    const float returned = (camera->fieldOfView - (kFov - 40.0f)) / 40.0f;
    // Per frame the remaining gap shrinks by the rate times the frame time.
    EXPECT_NEAR(leaned, 1.0f - std::pow(1.0f - 1.0f * kFrame, 30.0f), 0.01f);
    // Over 30 frames the lean covers 1 - (59/60)^30, about 0.40 of the way, and the return 1 -
    // 0.95^30, about 0.79.
    EXPECT_NEAR(returned, 1.0f - std::pow(1.0f - 3.0f * kFrame, 30.0f), 0.01f);
}

TEST_F(SystemCameraTest, WithTimeStoppedTheViewHoldsButTheAxisStillSnapsToTheAvatar) {
    engine.time().timeScale = 0.0f;
    system->floatJoystick距離 = 1.0f;
    avatar->SetPosition({-4.0f, 1.0f, 7.0f});
    engine.RunFor(1.0f, kFrame);
    EXPECT_EQ(system->TransformAxis->position(), glm::vec3(-4.0f, 1.0f, 7.0f));
    EXPECT_FLOAT_EQ(camera->fieldOfView, kFov);
    // Exact equality holds only if a stopped clock adds nothing at all to the position, even with
    // the stick at full.
    EXPECT_EQ(cam().localPosition(), kOffset);
}
