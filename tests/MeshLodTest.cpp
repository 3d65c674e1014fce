#include "platform/render/MeshLod.h"

#include "MeshChecks.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <limits>
#include <set>

namespace {

// A ball of latitude rings, one colour above the equator and another below,
// sharing no vertex across the equator: a model that is all small facets.
pf::Mesh ball(int rings, int segments) {
    std::vector<glm::vec3> v;
    std::vector<glm::vec4> c;
    std::vector<int> t;
    const glm::vec4 top{0.8f, 0.2f, 0.1f, 1.0f}, bottom{0.1f, 0.3f, 0.9f, 1.0f};
    for (int half = 0; half < 2; ++half) {
        const int first = static_cast<int>(v.size());
        for (int r = 0; r <= rings; ++r) {
            const float lat =
                glm::half_pi<float>() * (half == 0 ? 1.0f - float(r) / rings : -float(r) / rings);
            for (int s = 0; s < segments; ++s) {
                const float lon = glm::two_pi<float>() * float(s) / segments;
                v.push_back({std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)});
                c.push_back(half == 0 ? top : bottom);
            }
        }
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                const int a = first + r * segments + s, b = first + r * segments + (s + 1) % segments;
                const int d = a + segments, e = b + segments;
                t.insert(t.end(), {a, b, e, a, e, d});
            }
    }
    pf::Mesh m;
    m.name = "Ball";
    m.SetVertices(v);
    m.SetColors(c);
    m.SetTriangles(t);
    return m;
}

TEST(MeshLodTest, AFarBallKeepsItsShapeAndItsColoursWithFewerTriangles) {
    const pf::Mesh near = ball(12, 24);
    const pf::Mesh far = pf::MeshLod::Simplify(near, 6);
    ExpectDrawable(far, "far ball");
    EXPECT_LT(far.triangles().size(), near.triangles().size() / 3);
    // Much the same volume and extent: the ball stays a ball.
    EXPECT_NEAR(SignedVolume(far), SignedVolume(near), 0.35f * SignedVolume(near));
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_GT(far.bounds().size()[axis], 1.4f) << axis;
    // Every vertex keeps the colour of its half.
    for (size_t i = 0; i < far.vertices().size(); ++i) {
        const float y = far.vertices()[i].y;
        if (std::abs(y) > 0.35f) {
            EXPECT_EQ(far.colors()[i].r > 0.5f, y > 0.0f) << i;
        }
    }
}

// Where the two colours meet, their corners move to one point, so no gap opens.
TEST(MeshLodTest, FacesThatMetStillMeetWhereTheirColoursChange) {
    const pf::Mesh far = pf::MeshLod::Simplify(ball(12, 24), 6);
    std::set<std::tuple<float, float, float>> top, bottom;
    for (size_t i = 0; i < far.vertices().size(); ++i) {
        const glm::vec3 p = far.vertices()[i];
        (far.colors()[i].r > 0.5f ? top : bottom).insert({p.x, p.y, p.z});
    }
    int shared = 0;
    for (const auto& p : top)
        shared += bottom.count(p) > 0;
    EXPECT_GE(shared, 6);
}

// Only the triangles that cover nothing (the fans' corners meeting at the poles) go.
TEST(MeshLodTest, AGridAsFineAsTheMeshKeepsEveryTriangleThatCoversSomething) {
    const pf::Mesh near = ball(3, 6);
    const pf::Mesh far = pf::MeshLod::Simplify(near, 1000);
    const auto& v = near.vertices();
    const auto& t = near.triangles();
    size_t covering = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        covering += glm::length(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]])) > 1e-6f ? 3 : 0;
    ASSERT_LT(covering, t.size());
    EXPECT_EQ(far.triangles().size(), covering);
    EXPECT_NEAR(SignedVolume(far), SignedVolume(near), 1e-4f);
}

TEST(MeshLodTest, ACoarseGridLeavesNoTriangleWithTwoCornersInOneCube) {
    const pf::Mesh far = pf::MeshLod::Simplify(ball(12, 24), 1);
    EXPECT_TRUE(far.triangles().empty());
    const pf::Mesh two = pf::MeshLod::Simplify(ball(12, 24), 2);
    // Two cubes a side hold at most 8 points: what is left is a handful of triangles, each once.
    EXPECT_LE(two.vertices().size(), 16u); // two colours per cube at most
    std::set<std::tuple<int, int, int>> seen;
    const auto& t = two.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        EXPECT_TRUE(t[i] != t[i + 1] && t[i + 1] != t[i + 2] && t[i] != t[i + 2]);
        EXPECT_TRUE(seen.insert({t[i], t[i + 1], t[i + 2]}).second);
    }
}

} // namespace

namespace {

// Two layers of the same face a hair apart (as a lid on a box) become one.
TEST(MeshLodTest, TrianglesTheGridMakesIdenticalAreKeptOnce) {
    pf::Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0.01f, 0}, {0, 0.01f, 1}, {1, 0.01f, 0}});
    m.SetTriangles({0, 1, 2, 4, 5, 3});
    const pf::Mesh far = pf::MeshLod::Simplify(m, 4);
    ASSERT_EQ(far.triangles().size(), 3u);
    EXPECT_EQ(far.vertices().size(), 3u);
}

} // namespace

namespace {

// A flat square of n × n quads, each in its own colour: nothing to merge until a cube holds two corners.
pf::Mesh quadGrid(int n) {
    std::vector<glm::vec3> v;
    std::vector<int> t;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            v.push_back({float(x) / n, 0.0f, float(z) / n});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            t.insert(t.end(), {a, c, d, a, d, b});
        }
    pf::Mesh m;
    m.SetVertices(v);
    m.SetTriangles(t);
    return m;
}

TEST(MeshLodTest, TheFewerPixelsAModelCoversTheCoarserItsLevel) {
    const struct {
        float pixels;
        size_t level;
    } cases[] = {{1000.0f, 0},
                 {16.0f, 0},
                 {15.9f, 1},
                 {6.0f, 1},
                 {5.9f, 2},
                 {0.0f, 2},
                 {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(pf::MeshLod::LevelFor(c.pixels), c.level) << c.pixels;
}

TEST(MeshLodTest, EachLevelIsCoarserThanTheOneBeforeIt) {
    const pf::Mesh near = ball(24, 48);
    const std::vector<pf::Mesh> levels = pf::MeshLod::Levels(near);
    ASSERT_EQ(levels.size(), pf::MeshLod::kLevels.size());
    size_t finer = near.triangles().size();
    for (size_t k = 0; k < levels.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_FALSE(levels[k].triangles().empty());
        ExpectDrawable(levels[k], "level");
        EXPECT_LE(levels[k].triangles().size() * 4, finer * 3);
        finer = levels[k].triangles().size();
    }
}

// Its quads are wider than the cubes of the finer grid, which would keep
// every triangle: only the coarse level is made, and the mesh itself is drawn
// down to its size.
TEST(MeshLodTest, ALevelThatSavesTooLittleIsLeftOut) {
    const pf::Mesh grid = quadGrid(8);
    const std::vector<pf::Mesh> levels = pf::MeshLod::Levels(grid);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_TRUE(levels[0].triangles().empty());
    EXPECT_FALSE(levels[1].triangles().empty());
    EXPECT_LT(levels[1].triangles().size(), grid.triangles().size());
}

TEST(MeshLodTest, ASmallMeshHasNoFarLevels) {
    const pf::Mesh small = quadGrid(5); // 50 triangles
    ASSERT_LT(small.triangles().size() / 3, pf::MeshLod::kMinTriangles);
    for (const pf::Mesh& level : pf::MeshLod::Levels(small))
        EXPECT_TRUE(level.triangles().empty());
}

} // namespace
