#include "platform/render/MeshLod.h"

#include "MeshChecks.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

const glm::vec4 kFeather{0.97f, 0.96f, 0.92f, 1.0f};

// A feather: a needle in a colour of its own, thinner than every grid's
// cubes, standing out of the top of the ball below.
void needle(std::vector<glm::vec3>& v, std::vector<glm::vec4>& c, std::vector<int>& t) {
    const int first = static_cast<int>(v.size());
    for (float x : {-0.015f, 0.015f})
        for (float y : {0.9f, 1.9f})
            for (float z : {-0.015f, 0.015f}) {
                v.push_back({x, y, z});
                c.push_back(kFeather);
            }
    // The box's six faces, outward: corners numbered x * 4 + y * 2 + z.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces)
        t.insert(t.end(),
                 {first + f[0], first + f[1], first + f[2], first + f[0], first + f[2], first + f[3]});
}

// A ball of latitude rings, one colour above the equator and another below,
// sharing no vertex across the equator: a model that is all small facets.
pf::Mesh ball(int rings, int segments, bool feathered = false) {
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
    if (feathered) needle(v, c, t);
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

// A cube of 10 on a side has a ball of 8.66 in radius: a level's cube of
// 10 / cells covers 3 pixels at 3 × 0.866 × cells pixels of radius (52, 36.4,
// 26, 18.2, 13 for 20, 14, 10, 7, 5), all of them far off.
TEST(MeshLodTest, TheFewerPixelsAFarModelCoversTheCoarserItsLevel) {
    const pf::Bounds cube{glm::vec3(0.0f), glm::vec3(10.0f)};
    const struct {
        float pixels;
        size_t level;
    } cases[] = {{1000.0f, 0},
                 {52.5f, 0},
                 {51.5f, 1},
                 {36.5f, 1},
                 {36.0f, 2},
                 {26.5f, 2},
                 {25.5f, 3},
                 {18.5f, 3},
                 {17.9f, 4},
                 {13.5f, 4},
                 {12.5f, 5},
                 {0.0f, 5},
                 {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(pf::MeshLod::LevelFor(c.pixels, cube), c.level) << c.pixels;
}

// A unit cube at 10.5 pixels is 12.1 pixels a unit: near, so drawn from the
// grid of 10 (level 3) as every small model under 16 pixels always was,
// though its cubes would be barely a pixel; a little farther, at 10 pixels,
// it takes the coarsest.
TEST(MeshLodTest, ASmallModelNearByKeepsTheLookItAlwaysHad) {
    const pf::Bounds cube{glm::vec3(0.0f), glm::vec3(1.0f)};
    const struct {
        float pixels;
        size_t level;
    } cases[] = {{16.5f, 0}, {15.5f, 3}, {10.5f, 3}, {10.0f, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(pf::MeshLod::LevelFor(c.pixels, cube), c.level) << c.pixels;
}

// A tile's flat spread of stones has a ball big for its longest side; a
// standing figure's ball is about its height. At the same size on screen the
// flat one's cubes are fewer pixels across, so it takes a coarser level.
TEST(MeshLodTest, AFlatWideModelTurnsCoarseSoonerThanATallOneOfTheSameBall) {
    const pf::Bounds flat{glm::vec3(0.0f), {4.0f, 0.7f, 4.0f}};
    const pf::Bounds tall{glm::vec3(0.0f), {0.6f, 2.1f, 0.5f}};
    for (float pixels : {20.0f, 12.0f})
        EXPECT_GT(pf::MeshLod::LevelFor(pixels, flat), pf::MeshLod::LevelFor(pixels, tall)) << pixels;
}

TEST(MeshLodTest, AMeshOfNoSizeIsDrawnAsItIs) {
    EXPECT_EQ(pf::MeshLod::LevelFor(3.0f, pf::Bounds{}), 0u);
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
        EXPECT_LE(levels[k].triangles().size() * 8, finer * 7);
        finer = levels[k].triangles().size();
    }
}

// Its quads are wider than the cubes of the three finer grids, which would
// keep every triangle: only the coarse levels are made, and the mesh itself
// is drawn down to their sizes.
TEST(MeshLodTest, ALevelThatSavesTooLittleIsLeftOut) {
    const pf::Mesh grid = quadGrid(8);
    const std::vector<pf::Mesh> levels = pf::MeshLod::Levels(grid);
    ASSERT_EQ(levels.size(), 5u);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_TRUE(levels[k].triangles().empty()) << k;
    EXPECT_FALSE(levels[4].triangles().empty());
    EXPECT_LT(levels[4].triangles().size(), grid.triangles().size());
}

bool hasColour(const pf::Mesh& m, const glm::vec4& colour) {
    return std::find(m.colors().begin(), m.colors().end(), colour) != m.colors().end();
}

// Every grid loses the needle. Where the two finest grids' copies are drawn
// it would show as a line of about 13 and 6 pixels, so those levels are not
// made; at the grid of 10's largest size it covers about 3, and there it may go.
TEST(MeshLodTest, NoLevelIsMadeThatLosesAPartBigEnoughToSee) {
    const std::vector<pf::Mesh> levels = pf::MeshLod::Levels(ball(24, 48, true));
    const std::vector<pf::Mesh> plain = pf::MeshLod::Levels(ball(24, 48));
    ASSERT_FALSE(plain[0].triangles().empty());
    ASSERT_FALSE(plain[1].triangles().empty());
    EXPECT_TRUE(levels[0].triangles().empty());
    EXPECT_TRUE(levels[1].triangles().empty());
    ASSERT_FALSE(levels[2].triangles().empty());
    EXPECT_FALSE(hasColour(levels[2], kFeather));
}

TEST(MeshLodTest, AMeshWithoutFarCopiesHasNoLevels) {
    pf::Mesh near = ball(24, 48);
    near.farCopies = false;
    for (const pf::Mesh& level : pf::MeshLod::Levels(near))
        EXPECT_TRUE(level.triangles().empty());
}

TEST(MeshLodTest, ASmallMeshHasNoFarLevels) {
    const pf::Mesh small = quadGrid(5); // 50 triangles
    ASSERT_LT(small.triangles().size() / 3, pf::MeshLod::kMinTriangles);
    for (const pf::Mesh& level : pf::MeshLod::Levels(small))
        EXPECT_TRUE(level.triangles().empty());
}

} // namespace
