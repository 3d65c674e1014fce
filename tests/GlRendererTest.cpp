#include "platform/gles/GlRenderer.h"

#include "interaction/OutlinePostEffect.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Rotation.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameStats.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPieces.h"
#include "platform/render/Screen.h"

#include "MeshChecks.h"
#include "Offscreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using firstfolk_test::DriverAllocations;
using firstfolk_test::Offscreen;

constexpr int kWidth = 160, kHeight = 90;
// The models' own layer: the camera leaves out "Default", and with it the sea.
constexpr int kModels = 1;
const glm::vec4 kSky{0.0f, 0.0f, 0.0f, 1.0f};

// A flat square of side 2 facing the camera (which looks along +Z), in one colour.
std::shared_ptr<pf::Mesh> square(const glm::vec4& colour) {
    auto mesh = std::make_shared<pf::Mesh>();
    mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    mesh->SetColors(std::vector<glm::vec4>(4, colour));
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->RecalculateBounds();
    return mesh;
}

class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl_.Open(kWidth, kHeight)) GTEST_SKIP() << "no EGL pbuffer on the surfaceless platform here";
        ASSERT_TRUE(renderer_.Init());
        pf::Screen::SetSize(kWidth, kHeight);
        camera_.isMain = true;
        camera_.clearColor = kSky;
        camera_.fieldOfView = 60.0f;
        camera_.cullingMask = (1u << kModels) | (1u << pf::Layer::Outline);
    }

    pf::Node& place(const std::shared_ptr<pf::Mesh>& mesh, const glm::vec3& at, int layer = kModels) {
        pf::Node& node = engine_.CreateNode("Model");
        node.SetPosition(at);
        node.SetLayer(layer);
        node.Add<pf::MeshFilter>().mesh = mesh;
        return node;
    }

    // Starts what was added, draws a frame and reads it back, bottom row first.
    std::vector<glm::u8vec4> draw() {
        engine_.Frame(1.0f / 60.0f);
        renderer_.RenderFrame(engine_, kWidth, kHeight);
        std::vector<glm::u8vec4> pixels(kWidth * kHeight);
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // The pixel where a world point lands.
    glm::u8vec4 at(const std::vector<glm::u8vec4>& pixels, const glm::vec3& world) const {
        const glm::vec3 p = camera_.WorldToScreenPoint(world);
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        return pixels[static_cast<size_t>(y * kWidth + x)];
    }

    DriverAllocations driver_;
    Offscreen gl_;
    pf::gles::GlRenderer renderer_;
    pf::Engine engine_;
    pf::Camera& camera_ = engine_.CreateNode("Main Camera").Add<pf::Camera>();
};

// Two meshes, the first drawn twice: each copy lands where its own node is,
// whichever mesh's copies come first in the instanced draws.
TEST_F(GlRendererTest, EveryCopyOfAMeshIsDrawnWhereItsNodeStands) {
    const auto red = square({1, 0, 0, 1});
    const auto green = square({0, 1, 0, 1});
    const glm::vec3 left{-4, 0, 10}, middle{0, 0, 10}, right{4, 0, 10};
    place(red, left);
    place(green, middle);
    place(red, right);
    const auto pixels = draw();
    for (const glm::vec3& p : {left, right}) {
        EXPECT_GT(at(pixels, p).r, 100) << p.x;
        EXPECT_EQ(at(pixels, p).g, 0) << p.x;
    }
    EXPECT_GT(at(pixels, middle).g, 100);
    EXPECT_EQ(at(pixels, middle).r, 0);
    EXPECT_EQ(at(pixels, {-2, 0, 10}), glm::u8vec4(0, 0, 0, 255)) << "sky between the squares";
}

// A ridge: two faces of one colour meeting along an edge they share. Each is
// lit by its own normal, so they differ in brightness.
TEST_F(GlRendererTest, FacesSharingCornersAreEachLitByTheirOwnNormal) {
    auto ridge = std::make_shared<pf::Mesh>();
    // One face turned up towards the light, one facing the camera.
    ridge->SetVertices({{-2, 0, 0}, {2, 0, 0}, {2, 0, 4}, {-2, 0, 4}, {-2, -3, 0}, {2, -3, 0}});
    ridge->SetColors(std::vector<glm::vec4>(6, glm::vec4(0.8f, 0.8f, 0.8f, 1.0f)));
    ridge->SetTriangles({0, 3, 2, 0, 2, 1, 4, 0, 1, 4, 1, 5});
    ridge->RecalculateBounds();
    camera_.node().SetPosition({0, 4, -6});
    camera_.node().SetRotation(pf::Euler(35.0f, 0.0f, 0.0f));
    place(ridge, {0, 0, 6});
    // Light from straight above: the top face 0.8 × (0.5 + 0.5), the front 0.8 × 0.5.
    renderer_.lightDirection = {0, 1, 0};
    renderer_.ambient = 0.5f;
    renderer_.diffuse = 0.5f;
    const auto pixels = draw();
    EXPECT_NEAR(at(pixels, {0, 0, 8}).r, 204, 3);
    EXPECT_NEAR(at(pixels, {0, -1.5f, 6}).r, 102, 3);
    EXPECT_NEAR(at(pixels, {0, -0.3f, 6}).r, 102, 3) << "by the shared edge too";
}

// A pyramid of one colour seen from above: its apex is a corner of all four
// faces and each base corner of two, and each face is lit by its own normal.
TEST_F(GlRendererTest, FacesAroundASharedCornerAreEachLitByTheirOwnNormal) {
    auto pyramid = std::make_shared<pf::Mesh>();
    const glm::vec3 a{-1, 0, -1}, b{1, 0, -1}, c{1, 0, 1}, d{-1, 0, 1}, apex{0, 1, 0};
    pyramid->SetVertices({a, b, c, d, apex});
    pyramid->SetColors(std::vector<glm::vec4>(5, glm::vec4(0.8f, 0.8f, 0.8f, 1.0f)));
    pyramid->SetTriangles({0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0});
    pyramid->RecalculateBounds();
    place(pyramid, {0, 0, 0});
    camera_.node().SetPosition({0, 4, 0});
    camera_.node().SetRotation(pf::Euler(90.0f, 0.0f, 0.0f));
    renderer_.lightDirection = {0.48f, 0.6f, -0.64f};
    renderer_.ambient = 0.5f;
    renderer_.diffuse = 0.5f;
    const auto pixels = draw();
    const struct {
        glm::vec3 first, second; // the face's base corners, beside the apex
        int red;                 // 0.8 × (0.5 + 0.5 × max(0, normal · light)), in 255ths
    } faces[] = {{a, b, 191}, {b, c, 180}, {c, d, 102}, {d, a, 111}};
    for (const auto& f : faces)
        EXPECT_NEAR(at(pixels, (f.first + f.second + apex) / 3.0f).r, f.red, 3) << f.red;
}

// A face whose corners differ in colour blends them over its surface.
TEST_F(GlRendererTest, AFacesCornerColoursBlendOverIt) {
    auto blend = std::make_shared<pf::Mesh>();
    blend->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}});
    blend->SetColors({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}});
    blend->SetTriangles({0, 1, 2});
    blend->RecalculateBounds();
    place(blend, {0, 0, 4});
    const glm::u8vec4 middle = at(draw(), {-1.0f / 3.0f, 1.0f / 3.0f, 4});
    EXPECT_GT(middle.r, 30);
    EXPECT_NEAR(middle.r, middle.g, 12);
    EXPECT_NEAR(middle.g, middle.b, 12);
}

// A face sloping up and away from the camera, in a node stretched or
// squashed upright: the slope it is drawn with is the one lit, so its normal
// follows the node's scale the way normals do (the inverse transpose).
TEST_F(GlRendererTest, AStretchedNodesFacesAreLitByTheSlopeTheyAreDrawnWith) {
    const struct {
        float stretch; // the node's scale along Y
        int red;       // 0.8 × (0.5 + 0.5 × the normal's Y), in 255ths
    } cases[] = {
        {1.0f, 174}, // normal (0, 1, −1) / √2
        {2.0f, 148}, // steeper: (0, 1, −2) / √5
        {0.5f, 193}, // flatter: (0, 2, −1) / √5
    };
    auto slope = std::make_shared<pf::Mesh>();
    slope->SetVertices({{-1, -1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, -1}});
    slope->SetColors(std::vector<glm::vec4>(4, glm::vec4(0.8f, 0.8f, 0.8f, 1.0f)));
    slope->SetTriangles({0, 1, 2, 0, 2, 3});
    slope->RecalculateBounds();
    pf::Node& node = place(slope, {0, 0, 10});
    renderer_.lightDirection = {0, 1, 0};
    renderer_.ambient = 0.5f;
    renderer_.diffuse = 0.5f;
    for (const auto& c : cases) {
        node.SetLocalScale({1.0f, c.stretch, 1.0f});
        EXPECT_NEAR(at(draw(), {0, 0, 10}).r, c.red, 3) << c.stretch;
    }
}

// A model standing across the window's edge is drawn up to the edge, and its
// inner side ends where it stands: the scene's viewport reaches beyond the
// window, and what lies outside is not drawn shifted or scaled into it.
TEST_F(GlRendererTest, AModelAcrossTheWindowsEdgeIsDrawnWhereItStands) {
    const float halfHeight = 10.0f * std::tan(glm::radians(30.0f));
    const float halfWidth = halfHeight * static_cast<float>(kWidth) / static_cast<float>(kHeight);
    const struct {
        const char* edge;
        glm::vec3 out; // from the middle of the view towards the edge, one unit long
        float reach;   // from the middle of the view to the edge, in world units at the square's depth
        int x, y;      // the window's pixel at that edge
    } cases[] = {
        {"left", {-1, 0, 0}, halfWidth, 0, kHeight / 2},
        {"right", {1, 0, 0}, halfWidth, kWidth - 1, kHeight / 2},
        {"bottom", {0, -1, 0}, halfHeight, kWidth / 2, 0},
        {"top", {0, 1, 0}, halfHeight, kWidth / 2, kHeight - 1},
    };
    const auto red = square({1, 0, 0, 1});
    for (const auto& c : cases) {
        pf::Node& node = place(red, glm::vec3(0, 0, 10) + c.out * c.reach);
        const auto pixels = draw();
        EXPECT_GT(pixels[static_cast<size_t>(c.y * kWidth + c.x)].r, 100) << c.edge << ": up to the edge";
        // The square's inner side is one unit in from the edge.
        const glm::vec3 inner = glm::vec3(0, 0, 10) + c.out * (c.reach - 1.0f);
        EXPECT_GT(at(pixels, inner + c.out * 0.3f).r, 100) << c.edge;
        EXPECT_EQ(at(pixels, inner - c.out * 0.3f), glm::u8vec4(0, 0, 0, 255)) << c.edge << ": sky inside";
        engine_.DestroyImmediate(node);
    }
}

// The selection ring follows its object: where the object stood a frame ago
// the picture is the plain scene again.
TEST_F(GlRendererTest, AnOutlineLeavesNothingWhereItsObjectNoLongerIs) {
    OutlinePostEffect& outline = camera_.node().Add<OutlinePostEffect>();
    outline.outlineColor = {0.0f, 1.0f, 1.0f, 1.0f};
    const auto grey = square({0.5f, 0.5f, 0.5f, 1.0f});
    pf::Node& selected = place(grey, {-4, 0, 10}, pf::Layer::Outline);
    const glm::vec3 oldRim{-4, 1.25f, 10};
    const auto before = draw();
    EXPECT_GT(at(before, oldRim).g, 40) << "a ring above the square";

    selected.SetPosition({4, 0, 10});
    const auto after = draw();
    EXPECT_EQ(at(after, oldRim), glm::u8vec4(0, 0, 0, 255));
    EXPECT_GT(at(after, {4, 1.25f, 10}).g, 40) << "the ring moved with it";
}

// Ground as wide as the world, seen from above in part: only the pieces in
// view are drawn, yet the view is covered to its edges, and a colour changed
// in place shows where its vertex lies.
TEST_F(GlRendererTest, GroundIsDrawnByThePiecesInViewAndShowsItsColourEdits) {
    constexpr int n = 40;
    const auto ground = std::make_shared<pf::Mesh>(HeightField(n, {0.2f, 0.6f, 0.2f, 1.0f}));
    const std::vector<int>& triangles = ground->triangles();
    const auto at = [](int x, int z) { return x * (n + 1) + z; };
    ASSERT_GE(triangles.size() / 3, pf::MeshPieces::kMinTriangles);
    // The node stands off the origin, so the pieces are culled where it puts them.
    const glm::vec3 offset{-60, -2, 40};
    place(ground, offset);
    camera_.node().SetPosition(offset + glm::vec3(100, 30, 100));
    camera_.node().SetRotation(pf::Euler(90.0f, 0.0f, 0.0f));
    renderer_.lightDirection = {0, 1, 0};
    renderer_.ambient = 0.5f;
    renderer_.diffuse = 0.5f;

    pf::FrameStats::Reset();
    const auto pixels = draw();
    const uint64_t drawn = pf::FrameStats::totals().triangles;
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, triangles.size() / 3 / 4) << "the view holds a small part of the ground";
    for (const glm::u8vec4& p : pixels)
        ASSERT_EQ(p, glm::u8vec4(51, 153, 51, 255)) << "no piece in view left out";

    const glm::vec3 middle = offset + glm::vec3(100, 0, 100);
    ground->SetColor(static_cast<size_t>(at(20, 20)), {1.0f, 0.0f, 0.0f, 1.0f});
    const auto edited = draw();
    EXPECT_GT(this->at(edited, middle).r, 200);
    EXPECT_EQ(this->at(edited, middle + glm::vec3(20, 0, 10)), glm::u8vec4(51, 153, 51, 255));
}

} // namespace
