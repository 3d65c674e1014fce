/*
 * Checks the outline effect by putting a recording device behind pf::Graphics and comparing the
 * calls it receives, in order, with the expected steps. The fixture sets up a main camera with the
 * effect on the same node, and renderFrame drives a frame through the engine with a fresh source
 * target. Other tests read the mask camera and the targets directly, one of them with no device at
 * all. The device and the screen size are global, so the fixture resets both at its end. A last
 * test covers how DepthTextureEnable picks its camera.
 */
#include "interaction/OutlinePostEffect.h"
#include "interaction/DepthTextureEnable.h"
#include "platform/render/Camera.h"
#include "platform/core/Engine.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTarget.h"
#include "platform/core/Rotation.h"
#include "platform/render/Screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every call with the names of the targets involved, as the GPU would receive them.
class RecordingDevice : public pf::GraphicsDevice {
  public:
    std::vector<std::string> calls;
    std::vector<glm::vec4> blurDirections; // of every pass-0 blit, at the time of the call
    std::vector<glm::vec4> outlineColors;  // the global colour at every pass-1 blit
    const pf::Camera* renderedCamera = nullptr;
    uint32_t renderedMask = 0;
    // Handles start at 1, so a target made here never matches one of the handle fields below while
    // it is still 0.
    uint32_t next = 1;
    // Targets created minus targets released, which shows whether a resize gives the old ones
    // back.
    int live = 0;

    // Turns handles into stable names so that the expected calls can be written as text. A target
    // whose handle wasn't registered beforehand shows up as "?".
    std::string name(const pf::RenderTarget* t) const {
        if (!t) return "screen";
        if (t->isScreen()) return "dst";
        if (t->handle() == sourceHandle) return "src";
        if (t->handle() == maskHandle) return "mask";
        if (t->handle() == blurHandle) return "blur";
        return "?";
    }
    uint32_t sourceHandle = 0, maskHandle = 0, blurHandle = 0;

    uint32_t CreateTarget(int, int, int) override {
        ++live;
        return next++;
    }
    void ReleaseTarget(uint32_t) override { --live; }
    void Clear(pf::RenderTarget* t, bool depth, bool color, const glm::vec4& v) override {
        calls.push_back("clear " + name(t) + (depth ? " depth" : "") + (color ? " color" : "") +
                        (v == glm::vec4(0.0f) ? " 0000" : " other"));
    }
    void RenderWithShader(const pf::Camera& camera, pf::RenderTarget& t, const pf::Shader& shader,
                          std::string_view tag) override {
        renderedCamera = &camera;
        // Copied during the call, as the camera's mask could change before the test looks at it.
        renderedMask = camera.cullingMask;
        calls.push_back("render " + name(&t) + " " + shader.name + " [" + std::string(tag) + "]");
    }
    // A blit without a material is a plain copy and is logged without shader and pass. With one,
    // the direction and the colour are read at once, because a later pass may set them anew.
    void Blit(pf::RenderTarget& s, pf::RenderTarget& d, const pf::Material* m, int pass) override {
        std::string call = "blit " + name(&s) + " " + name(&d);
        if (m) {
            call += " " + m->shader.name + " " + std::to_string(pass);
            if (pass == 0) blurDirections.push_back(m->GetVector("_BlurDirection"));
            if (pass == 1) outlineColors.push_back(pf::Graphics::GlobalColor("_OutlineColor"));
        }
        calls.push_back(call);
    }
    void Discard(pf::RenderTarget& t) override { calls.push_back("discard " + name(&t)); }
};

class OutlinePostEffectTest : public ::testing::Test {
  protected:
    OutlinePostEffectTest() {
        // Position, angle and lens values are distinct, so a mask camera that missed copying one
        // of them is noticed.
        camNode.SetPosition({12.0f, 30.0f, -8.0f});
        camNode.SetRotation(pf::Euler(50.0f, 10.0f, 0.0f));
        camera.isMain = true;
        camera.fieldOfView = 42.0f;
        camera.nearClip = 0.5f;
        camera.farClip = 300.0f;
        camera.cullingMask = ~(1u << pf::Layer::UI);
        effect.Post_Outline = {"Post_Outline"};
        effect.DrawSimple = {"DrawSimple"};
        effect.outlineColor = {1.0f, 0.8f, 0.2f, 1.0f};
    }
    ~OutlinePostEffectTest() override {
        // The device is a member of this fixture and ends with it, so the global pointer has to be
        // cleared first.
        pf::Graphics::SetDevice(nullptr);
        pf::Screen::SetSize(1280, 720);
    }
    // Starts the effect and renders one frame the way the backend does.
    void renderFrame() {
        // Runs the engine once if no frame has passed, so that components are set up before the
        // image step. A test that has already called Frame gets no second one.
        if (engine.time().frameCount == 0) engine.Frame(1.0f / 60.0f);
        // Lives only for this call, so it never remains in the device's live count.
        pf::RenderTarget source(pf::Screen::width(), pf::Screen::height(), 24);
        device.sourceHandle = source.handle();
        // Read again for every frame, because a change of screen size replaces the targets and
        // with them their handles.
        if (effect.maskTarget()) device.maskHandle = effect.maskTarget()->handle();
        if (effect.blurTarget()) device.blurHandle = effect.blurTarget()->handle();
        auto destination = pf::RenderTarget::ForScreen(pf::Screen::width(), pf::Screen::height());
        engine.RenderImage(camNode, source, *destination);
    }

    // The order of these members matters: the node, camera and effect are made from the engine,
    // and the device is destroyed after the engine.
    RecordingDevice device;
    pf::Engine engine;
    pf::Node& camNode = engine.CreateNode("Main Camera");
    pf::Camera& camera = camNode.Add<pf::Camera>();
    OutlinePostEffect& effect = camNode.Add<OutlinePostEffect>();
};

TEST_F(OutlinePostEffectTest, TheStepsReachTheDeviceInOrder) {
    pf::Graphics::SetDevice(&device);
    engine.Frame(1.0f / 60.0f); // set-up makes the targets on the device
    // Drops what set-up recorded, leaving only the calls of the frame itself.
    device.calls.clear();
    renderFrame();
    // The blur goes from mask to blur and back, so the finished picture ends up in mask again. The
    // scene is copied to the destination before the outline is drawn over it; in the other order
    // the copy would cover the outline.
    const std::vector<std::string> expected = {
        "clear mask depth color 0000",
        "render mask DrawSimple []",
        "blit mask blur Post_Outline 0",
        "blit blur mask Post_Outline 0",
        "blit src dst",
        "blit mask dst Post_Outline 1",
        "discard mask",
        "discard blur",
    };
    EXPECT_EQ(device.calls, expected);
    ASSERT_EQ(device.blurDirections.size(), 2u);
    EXPECT_EQ(device.blurDirections[0], glm::vec4(0, 1, 0, 0)); // vertical first
    EXPECT_EQ(device.blurDirections[1], glm::vec4(1, 0, 0, 0));
    ASSERT_EQ(device.outlineColors.size(), 1u);
    EXPECT_EQ(device.outlineColors[0], effect.outlineColor);
    // Only objects on the outline layer reach the mask, whatever the main camera shows.
    EXPECT_EQ(device.renderedMask, 1u << pf::Layer::Outline);
    EXPECT_EQ(device.renderedCamera, effect.maskCamera());
}

TEST_F(OutlinePostEffectTest, TheMaskCameraCopiesTheMainViewButNeverBecomesMain) {
    renderFrame(); // no device: the steps run on the held models alone
    const pf::Camera* mask = effect.maskCamera();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->node().name(), "MaskCamera");
    EXPECT_FALSE(mask->enabled);
    EXPECT_FALSE(mask->isMain);
    EXPECT_EQ(mask->node().position(), camNode.position());
    // A dot product of 1 between two unit quaternions means the same rotation, with some room for
    // rounding.
    EXPECT_NEAR(glm::dot(mask->node().rotation(), camNode.rotation()), 1.0f, 1e-6);
    EXPECT_EQ(mask->fieldOfView, 42.0f);
    EXPECT_EQ(mask->nearClip, 0.5f);
    EXPECT_EQ(mask->farClip, 300.0f);
    EXPECT_EQ(mask->cullingMask, 1u << 8);
    EXPECT_EQ(mask->clearColor, glm::vec4(0, 0, 0, 1));
    // Adding a second camera must not change which one the game finds as main.
    EXPECT_EQ(pf::Camera::Main(), &camera);

    // The camera moves; the next frame's mask follows.
    camNode.SetPosition({1.0f, 2.0f, 3.0f});
    camera.fieldOfView = 20.0f;
    renderFrame();
    // The same pointer is read after the second frame: the mask camera is kept and updated, not
    // made anew.
    EXPECT_EQ(mask->node().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(mask->fieldOfView, 20.0f);
}

TEST_F(OutlinePostEffectTest, TheTargetsFollowTheScreenSize) {
    // Set before the first frame so that the making of the first pair of targets is counted too.
    pf::Graphics::SetDevice(&device);
    pf::Screen::SetSize(800, 600);
    renderFrame();
    EXPECT_EQ(effect.maskTarget()->width(), 800);
    EXPECT_EQ(effect.blurTarget()->height(), 600);
    pf::Screen::SetSize(640, 1136); // the window turned to portrait
    renderFrame();
    EXPECT_EQ(effect.maskTarget()->width(), 640);
    EXPECT_EQ(effect.maskTarget()->height(), 1136);
    EXPECT_EQ(effect.blurTarget()->width(), 640);
    EXPECT_EQ(effect.blurTarget()->height(), 1136);
    // The old pair was released: only the new pair (and no frame's source) is alive.
    EXPECT_EQ(device.live, 2);
}

TEST_F(OutlinePostEffectTest, WithoutItsCameraThePicturePassesUnchanged) {
    pf::Node& bare = engine.CreateNode("Bare");
    // This effect sits on a node without a camera, so it has no view to draw a mask from.
    OutlinePostEffect& lone = bare.Add<OutlinePostEffect>();
    lone.Post_Outline = {"Post_Outline"};
    pf::Graphics::SetDevice(&device);
    engine.Frame(1.0f / 60.0f);
    device.calls.clear();
    pf::RenderTarget source(64, 64, 24);
    device.sourceHandle = source.handle();
    auto destination = pf::RenderTarget::ForScreen(64, 64);
    // True means that the effect handled the image, here by a plain copy. The single call shows
    // that no mask or blur step ran.
    EXPECT_TRUE(engine.RenderImage(bare, source, *destination));
    EXPECT_EQ(device.calls, std::vector<std::string>{"blit src dst"});
}

TEST_F(OutlinePostEffectTest, ADisabledEffectLeavesTheCopyToTheRenderer) {
    engine.Frame(1.0f / 60.0f);
    // Switched off only after set-up. The false result below tells the renderer that nothing was
    // drawn, so it has to copy the picture itself.
    effect.enabled = false;
    pf::RenderTarget source(64, 64, 24);
    auto destination = pf::RenderTarget::ForScreen(64, 64);
    EXPECT_FALSE(engine.RenderImage(camNode, source, *destination));
}

// Checks the order of choice: a camera already set in the field, then one on the component's own
// node, then the main camera. The main camera exists in every round, so the first two cases also
// show that they take precedence over it.
TEST(DepthTextureEnableTest, SwitchesOnTheDepthTextureOfTheChosenCamera) {
    enum class Setup { FieldSet, OwnCamera, OnlyMainCamera };
    for (Setup setup : {Setup::FieldSet, Setup::OwnCamera, Setup::OnlyMainCamera}) {
        SCOPED_TRACE(static_cast<int>(setup));
        pf::Engine engine;
        pf::Camera& main = engine.CreateNode("Main Camera").Add<pf::Camera>();
        main.isMain = true;
        pf::Camera& other = engine.CreateNode("Other").Add<pf::Camera>();
        pf::Node& holder = engine.CreateNode("Holder");
        DepthTextureEnable& d = holder.Add<DepthTextureEnable>();
        pf::Camera* expected = &main;
        if (setup == Setup::FieldSet) {
            d.mainCam = other;
            expected = &other;
        } else if (setup == Setup::OwnCamera) {
            expected = &holder.Add<pf::Camera>();
        }
        // The choice is made during the first frame, so the cameras have to be in place before it.
        engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(d.mainCam.get(), expected);
        EXPECT_TRUE(expected->depthTextureEnabled);
        // Cameras that weren't chosen must stay untouched; when the holder has its own, that means
        // both of these.
        for (pf::Camera* c : {&main, &other}) {
            if (c != expected) {
                EXPECT_FALSE(c->depthTextureEnabled);
            }
        }
    }
}

} // namespace
