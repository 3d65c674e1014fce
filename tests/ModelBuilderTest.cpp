#include "scene/ModelBuilder.h"

#include "MeshChecks.h"
#include "platform/render/Mesh.h"

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr glm::vec4 kRed{1, 0, 0, 1};

// Area of a regular polygon of n sides inside a circle of radius r.
float polygon(int n, float r) {
    return 0.5f * static_cast<float>(n) * r * r * std::sin(glm::two_pi<float>() / static_cast<float>(n));
}

struct ShapeCase {
    const char* name;
    std::function<void(ModelBuilder&)> add;
    float volume;     // what the closed shape encloses
    float tolerance;  // as a fraction of the volume
    glm::vec3 centre; // a point inside that every face of a convex shape turns away from
    bool convex;
};

class ModelBuilderShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ModelBuilderShapeTest, ClosedShapesFaceOutwardAndEncloseTheirVolume) {
    const ShapeCase& c = GetParam();
    ModelBuilder b;
    c.add(b);
    const auto mesh = b.Build(c.name);
    ExpectDrawable(*mesh, c.name);
    EXPECT_NEAR(SignedVolume(*mesh), c.volume, c.volume * c.tolerance);
    if (!c.convex) return;
    const auto& v = mesh->vertices();
    const auto& t = mesh->triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        const glm::vec3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        const glm::vec3 mid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
        EXPECT_GT(glm::dot(n, mid - c.centre), 0.0f) << "triangle " << i / 3;
    }
}

const float kIcosahedron = [] {
    const float a = 4.0f / std::sqrt(10.0f + 2.0f * std::sqrt(5.0f)); // edge inside the unit sphere
    return 5.0f / 12.0f * (3.0f + std::sqrt(5.0f)) * a * a * a;
}();

INSTANTIATE_TEST_SUITE_P(
    Shapes, ModelBuilderShapeTest,
    ::testing::Values(ShapeCase{"Box",
                                [](ModelBuilder& b) {
                                    b.Box({1, 2, 3}, {2, 3, 4}, kRed);
                                },
                                24.0f,
                                1e-3f,
                                {1, 2, 3},
                                true},
                      ShapeCase{"Cylinder",
                                [](ModelBuilder& b) {
                                    b.Cylinder({0, 0, 0}, {0, 2, 0}, 1, 1, 6, kRed);
                                },
                                polygon(6, 1) * 2,
                                1e-3f,
                                {0, 1, 0},
                                true},
                      ShapeCase{"LyingCone",
                                [](ModelBuilder& b) {
                                    b.Cylinder({0, 0, 0}, {3, 0, 0}, 1, 0, 5, kRed);
                                },
                                polygon(5, 1),
                                1e-3f,
                                {0.75f, 0, 0},
                                true},
                      ShapeCase{"ConeDownwards",
                                [](ModelBuilder& b) {
                                    b.Cylinder({0, 3, 0}, {0, 0, 0}, 0, 1, 7, kRed);
                                },
                                polygon(7, 1),
                                1e-3f,
                                {0, 2.25f, 0},
                                true},
                      ShapeCase{
                          "LatheFrustum",
                          [](ModelBuilder& b) {
                              const glm::vec2 p[] = {{2, 0}, {1, 3}};
                              b.Lathe(p, 8, kRed);
                          },
                          // A frustum of regular octagons: h/3 (A1 + A2 + sqrt(A1 A2)).
                          1.0f * (polygon(8, 2) + polygon(8, 1) + std::sqrt(polygon(8, 2) * polygon(8, 1))),
                          1e-3f,
                          {0, 1, 0},
                          true},
                      ShapeCase{"LatheEndingInTips",
                                [](ModelBuilder& b) {
                                    const glm::vec2 p[] = {{0, -1}, {1, 0}, {0, 1}};
                                    b.Lathe(p, 6, kRed);
                                },
                                polygon(6, 1) * 2 / 3,
                                1e-3f,
                                {0, 0, 0},
                                true},
                      ShapeCase{"Ring",
                                [](ModelBuilder& b) {
                                    const glm::vec2 p[] = {{1, 0}, {2, 0}, {2, 0.5f}, {1, 0.5f}};
                                    b.LatheLoop(p, 12, kRed);
                                },
                                (polygon(12, 2) - polygon(12, 1)) * 0.5f,
                                1e-3f,
                                {},
                                false},
                      ShapeCase{"ExtrudedTriangle",
                                [](ModelBuilder& b) {
                                    const glm::vec2 p[] = {{-1, 0}, {1, 0}, {0, 2}};
                                    b.Extrude(p, 3, kRed);
                                },
                                6.0f,
                                1e-3f,
                                {0, 0.6f, 0},
                                true},
                      ShapeCase{"Icosahedron",
                                [](ModelBuilder& b) {
                                    b.Blob({0, 0, 0}, {1, 1, 1}, 0, 0.0f, kRed);
                                },
                                kIcosahedron,
                                1e-3f,
                                {0, 0, 0},
                                true},
                      ShapeCase{"StretchedSphere",
                                [](ModelBuilder& b) {
                                    b.Blob({5, 0, 0}, {2, 1, 1}, 2, 0.0f, kRed);
                                },
                                // Two subdivisions come within a few percent of the ellipsoid.
                                4.0f / 3.0f * glm::pi<float>() * 2.0f,
                                0.05f,
                                {5, 0, 0},
                                true},
                      ShapeCase{"MirroredBox",
                                [](ModelBuilder& b) {
                                    b.Push(glm::scale(glm::mat4(1.0f), {-1, 1, 1}));
                                    b.Box({1, 0, 0}, {1, 1, 1}, kRed);
                                    b.Pop();
                                },
                                1.0f,
                                1e-3f,
                                {-1, 0, 0},
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModelBuilderTest, RoughBlobsAndBentTubesStillFaceOutward) {
    // Shapes with no exact volume: the sign and a loose size are what is known.
    ModelBuilder rock;
    rock.Blob({0, 0, 0}, {1, 1, 1}, 1, 0.3f, kRed);
    EXPECT_GT(SignedVolume(*rock.Build("r")), 0.5f * kIcosahedron);

    ModelBuilder bent;
    const glm::vec3 path[] = {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 2, 2}};
    const float radii[] = {0.2f, 0.2f, 0.2f, 0.0f};
    bent.Tube(path, radii, 6, kRed);
    // Two straight legs and a cone; the right-angled bends pinch it a little.
    const float straight = polygon(6, 0.2f) * (4.0f + 2.0f / 3.0f);
    const float volume = SignedVolume(*bent.Build("t"));
    EXPECT_GT(volume, 0.6f * straight);
    EXPECT_LT(volume, 1.05f * straight);
}

TEST(ModelBuilderTest, TransformsNestAndPopBackToTheOuterOne) {
    ModelBuilder b;
    b.Push(glm::translate(glm::mat4(1.0f), {10, 0, 0}));
    b.Push(glm::scale(glm::mat4(1.0f), {2, 2, 2}));
    b.Box({0, 0, 0}, {1, 1, 1}, kRed);
    b.Pop();
    b.Box({0, 5, 0}, {1, 1, 1}, kRed);
    b.Pop();
    b.Pop(); // one too many leaves the identity in place
    b.Box({0, -5, 0}, {1, 1, 1}, kRed);
    const auto mesh = b.Build("nested");
    EXPECT_EQ(mesh->bounds().min, glm::vec3(-0.5f, -5.5f, -1.0f));
    EXPECT_EQ(mesh->bounds().max, glm::vec3(11.0f, 5.5f, 1.0f));
    EXPECT_NEAR(SignedVolume(*mesh), 8.0f + 1.0f + 1.0f, 1e-4f);
}

TEST(ModelBuilderTest, RoughnessIsTheSameEveryRun) {
    const auto make = [] {
        ModelBuilder b;
        b.Blob({0, 0, 0}, {1, 1, 1}, 1, 0.2f, kRed);
        return b.Build("rock");
    };
    EXPECT_EQ(make()->vertices(), make()->vertices());
}

} // namespace

namespace {

// Three boxes: one sunk wholly into the ground near the middle, one sunk as
// deep but out where the ground may dip, one standing half out of the ground,
// whose floor alone lies wholly under it.
TEST(ModelBuilderTest, OnlyTheFacesWhollyUnderTheGroundNearTheMiddleAreLeftOut) {
    ModelBuilder b;
    b.Box({0.5f, -0.5f, 0.0f}, {0.4f, 0.4f, 0.4f}, kRed); // under, within 1
    b.Box({2.0f, -0.5f, 0.0f}, {0.4f, 0.4f, 0.4f}, kRed); // under, beyond 1
    b.Box({-0.3f, 0.0f, 0.3f}, {0.4f, 0.4f, 0.4f}, kRed); // across the ground
    ASSERT_EQ(b.triangleCount(), 36u);
    b.DropUnderGround(1.0f);
    const auto mesh = b.Build("Boxes");
    const auto& v = mesh->vertices();
    const auto& t = mesh->triangles();
    int sunk = 0, out = 0, across = 0;
    for (size_t i = 0; i < t.size(); i += 3) {
        const float x = v[t[i]].x;
        (x > 1.5f ? out : x > 0.0f ? sunk : across)++;
        if (x < 0.0f) {
            EXPECT_TRUE(v[t[i]].y > 0.0f || v[t[i + 1]].y > 0.0f || v[t[i + 2]].y > 0.0f);
        }
    }
    EXPECT_EQ(sunk, 0);
    EXPECT_EQ(out, 12);
    EXPECT_EQ(across, 10);
}

} // namespace

namespace {

constexpr glm::vec4 kBlue{0, 0, 1, 1};

struct InsideCase {
    const char* name;
    std::function<void(ModelBuilder&)> container; // in red
    std::function<void(ModelBuilder&)> probe;     // in blue
    bool sinkFirst;                               // the container's floor goes under the ground first
    size_t probeKept;                             // of the probe's triangles
};

class ModelBuilderInsideTest : public ::testing::TestWithParam<InsideCase> {};

// The container is always kept whole; of the probe, only what lies wholly
// inside the container goes.
TEST_P(ModelBuilderInsideTest, OnlyTrianglesWhollyInsideAnotherShapeAreLeftOut) {
    const InsideCase& c = GetParam();
    ModelBuilder b;
    c.container(b);
    const size_t container = b.triangleCount();
    c.probe(b);
    if (c.sinkFirst) b.DropUnderGround(5.0f);
    b.DropInside();
    const auto mesh = b.Build(c.name);
    size_t red = 0, blue = 0;
    for (size_t i = 0; i < mesh->triangles().size(); i += 3)
        (mesh->colors()[mesh->triangles()[i]] == kBlue ? blue : red)++;
    EXPECT_EQ(blue, c.probeKept);
    EXPECT_EQ(red, c.sinkFirst ? container - 2 : container); // less the floor's two triangles
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ModelBuilderInsideTest,
    ::testing::Values(
        InsideCase{"BoxInBox",
                   [](ModelBuilder& b) {
                       b.Box({}, {2, 2, 2}, kRed);
                   },
                   [](ModelBuilder& b) {
                       b.Box({}, {0.5f, 0.5f, 0.5f}, kBlue);
                   },
                   false, 0},
        // Its inner end is inside; its sides cross the surface, its outer end is outside.
        InsideCase{"BoxAcrossTheSurface",
                   [](ModelBuilder& b) {
                       b.Box({}, {2, 2, 2}, kRed);
                   },
                   [](ModelBuilder& b) {
                       b.Box({1, 0, 0}, {0.5f, 0.5f, 0.5f}, kBlue);
                   },
                   false, 10},
        // Its outer end lies a hair under the container's face, where the depth buffer may show it.
        InsideCase{"BoxJustUnderTheSurface",
                   [](ModelBuilder& b) {
                       b.Box({}, {2, 2, 2}, kRed);
                   },
                   [](ModelBuilder& b) {
                       b.Box({0.9f, 0, 0}, {0.19f, 0.5f, 0.5f}, kBlue);
                   },
                   false, 10},
        InsideCase{"BoxOutside",
                   [](ModelBuilder& b) {
                       b.Box({}, {2, 2, 2}, kRed);
                   },
                   [](ModelBuilder& b) {
                       b.Box({3, 0, 0}, {0.5f, 0.5f, 0.5f}, kBlue);
                   },
                   false, 12},
        InsideCase{"BoxInBall",
                   [](ModelBuilder& b) {
                       b.Blob({}, {1, 1, 1}, 1, 0.0f, kRed);
                   },
                   [](ModelBuilder& b) {
                       b.Box({}, {0.5f, 0.5f, 0.5f}, kBlue);
                   },
                   false, 0},
        // Inside the ball's bounds but outside the ball.
        InsideCase{"BoxInTheBallsBoundsCorner",
                   [](ModelBuilder& b) {
                       b.Blob({}, {1, 1, 1}, 1, 0.0f, kRed);
                   },
                   [](ModelBuilder& b) {
                       b.Box({0.8f, 0.8f, 0.8f}, {0.2f, 0.2f, 0.2f}, kBlue);
                   },
                   false, 12},
        InsideCase{"BlobInRoughBlob",
                   [](ModelBuilder& b) {
                       b.Blob({}, {1, 1, 1}, 1, 0.2f, kRed);
                   },
                   [](ModelBuilder& b) {
                       b.Blob({}, {0.3f, 0.3f, 0.3f}, 1, 0.1f, kBlue);
                   },
                   false, 0},
        // A bar across a ring's hole: its ends lie in the ring, its sides pass through the hole.
        InsideCase{"BarAcrossARing",
                   [](ModelBuilder& b) {
                       std::vector<glm::vec2> loop;
                       for (int k = 0; k < 8; ++k) {
                           const float a = glm::two_pi<float>() * static_cast<float>(k) / 8.0f;
                           loop.emplace_back(1.0f + 0.3f * std::cos(a), 0.3f * std::sin(a));
                       }
                       b.LatheLoop(loop, 8, kRed);
                   },
                   [](ModelBuilder& b) {
                       b.Box({}, {2.0f, 0.1f, 0.1f}, kBlue);
                   },
                   false, 8},
        // A wide slab whose floor is under the ground still hides a box low inside it:
        // the shape is judged as it was made.
        InsideCase{"BoxInASunkSlab",
                   [](ModelBuilder& b) {
                       b.Box({}, {4, 2, 4}, kRed);
                   },
                   [](ModelBuilder& b) {
                       b.Box({0, 0.15f, 0}, {0.5f, 0.25f, 0.5f}, kBlue);
                   },
                   true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
