/*
 * Checks the ground mesh that CreateMap builds for a square grid of tiles: which vertices belong
 * to a tile, in what order the triangles come, and how altitudes and colours reach the edge
 * vertices that neighbours share. The fixture builds a 32 by 32 world before a test, and the test
 * changes tiles through raise, ChangeMeshAltitude or AroundChangeColorVertices and reads the
 * result back from the scene's mesh. CheckVerticesFromFace links the two, as it turns a tile's
 * number into indices for the vertex and colour arrays. MeshLayoutTest builds worlds of several
 * sizes instead.
 */
#include "WorldTestScene.h"

#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Height of one altitude step, so a tile at altitude 2 has its vertices near y = 3.3333.
// HigherTileWinsTheSharedEdges compares it with the map's own rate; the other height checks rest
// on it.
constexpr float kStep = 1.6666666f;

class CreateMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Seeded before the tiles are built, so that random draws from here on repeat from run to
        // run.
        pf::Random::Seed(11);
        scene.map->CreateTileAll();
    }

    // Raises the given tiles (x, z, altitude), everything else stays sea.
    void raise(const std::vector<glm::ivec3>& tiles) {
        // The index of a group is the altitude of its tiles, so raise takes altitudes 0 to 8 and
        // nothing outside that range.
        std::vector<std::vector<pf::Ref<Tile>>> groups(9);
        for (const glm::ivec3& t : tiles) {
            // The vector's y holds the tile's Z, and its z the altitude.
            Tile& tile = scene.tile(t.x, t.y);
            tile.intAltitude = t.z;
            groups[t.z].push_back(tile);
        }
        scene.map->MeshAltitude(groups);
    }

    // Both helpers return copies, so a value read before an edit can still be compared after it.
    glm::vec3 vertex(int i) const { return scene.mesh().vertices()[i]; }
    glm::vec4 color(int i) const { return scene.mesh().colors()[i]; }

    WorldTestScene scene;
};

TEST_F(CreateMapTest, ThirtyTwoWideWorldHasTheDocumentedMeshAndNames) {
    const pf::Mesh& mesh = scene.mesh();
    // 1024 centres, then 33 * 32 = 1056 west and east vertices, then 1056 south and north ones.
    EXPECT_EQ(mesh.vertices().size(), 3136u);
    // Four triangles for each of the 1024 tiles and two gap triangles for each of the 992 tiles
    // that have a neighbour at +X: 4096 + 1984 = 6080, with three indices each.
    EXPECT_EQ(mesh.triangles().size(), 6080u * 3);
    // The two offsets follow from those counts: west and east vertices start behind the 1024
    // centres, south and north ones at 1024 + 1056 = 2080.
    EXPECT_EQ(scene.map->Index調整頂点左右, 1024);
    EXPECT_EQ(scene.map->Index調整頂点上下, 2080);
    EXPECT_EQ(scene.map->MeshFilter->mesh.get(), &mesh);

    EXPECT_EQ(scene.map->CheckVerticesFromFace(0), (std::vector<int>{0, 1024, 2081, 1056, 2080}));
    EXPECT_EQ(scene.tile(0, 0).node().name(), "0(0/0)");
    // A name is the tile number followed by X and Z, where the number is X * 32 + Z.
    EXPECT_EQ(scene.tile(1, 1).node().name(), "33(1/1)");
    EXPECT_EQ(scene.tile(31, 31).intFace, 1023);
    EXPECT_EQ(scene.tile(31, 31).int座標X, 31);
    EXPECT_EQ(scene.tile(31, 31).int座標Z, 31);

    EXPECT_EQ(vertex(1024), glm::vec3(-2.5f, 0.0f, 0.0f));
    EXPECT_EQ(vertex(2080), glm::vec3(0.0f, 0.0f, -2.5f));
    // The last vertex is the north corner of tile (31, 31): x = 31 * 5 and z = 31 * 5 + 2.5.
    EXPECT_EQ(vertex(3135), glm::vec3(155.0f, 0.0f, 157.5f));
    for (const glm::vec4& c : mesh.colors())
        ASSERT_EQ(c, glm::vec4(0.0f));

    // Until the first altitude change the ground collider has no mesh.
    EXPECT_FALSE(scene.map->ColliderMeshWorld->mesh());
    EXPECT_FALSE(scene.map->Tile->activeSelf());
}

struct FaceCase {
    int face;
    std::vector<int> vertices;
};

class CheckVerticesFromFaceTest : public CreateMapTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(CheckVerticesFromFaceTest, ListsCentreThenWestNorthEastSouth) {
    EXPECT_EQ(scene.map->CheckVerticesFromFace(GetParam().face), GetParam().vertices);
}

// Face 33 is X = 1, Z = 1. Its west vertex is 1024 + 33 = 1057 and its east one 32 further, 1089.
// A column of south and north vertices has 33 entries, so south is 2080 + 1 * 33 + 1 = 2114 and
// north the next, 2115.
INSTANTIATE_TEST_SUITE_P(Faces, CheckVerticesFromFaceTest,
                         ::testing::Values(FaceCase{0, {0, 1024, 2081, 1056, 2080}},
                                           FaceCase{31, {31, 1055, 2112, 1087, 2111}},
                                           FaceCase{33, {33, 1057, 2115, 1089, 2114}},
                                           FaceCase{1023, {1023, 2047, 3135, 2079, 3134}}));

// Every tile's diamond at the right place, for grids of several sizes; the
// triangles all face up and cover the diamonds and the corner gaps once.
class MeshLayoutTest : public ::testing::TestWithParam<int> {};

TEST_P(MeshLayoutTest, DiamondsSitOnTheirTilesAndTrianglesTileThePlane) {
    const int n = GetParam();
    WorldTestScene scene(n);
    scene.map->CreateTileAll();
    const std::vector<glm::vec3>& v = scene.mesh().vertices();
    // n * n centres and two sets of n * (n + 1) edge vertices; a world of one tile has 5.
    ASSERT_EQ(v.size(), static_cast<size_t>(3 * n * n + 2 * n));

    for (int X = 0; X < n; ++X) {
        for (int Z = 0; Z < n; ++Z) {
            const Tile& tile = scene.tile(X, Z);
            ASSERT_EQ(tile.intFace, X * n + Z);
            const glm::vec3 c(5.0f * X, 0.0f, 5.0f * Z);
            EXPECT_EQ(tile.node().position(), c);
            const std::vector<int> f = scene.map->CheckVerticesFromFace(tile.intFace);
            // Exact comparison works here because multiples of 2.5 of this size have no rounding
            // error in a float.
            EXPECT_EQ(v[f[0]], c);
            EXPECT_EQ(v[f[1]], c + glm::vec3(-2.5f, 0, 0));
            EXPECT_EQ(v[f[2]], c + glm::vec3(0, 0, 2.5f));
            EXPECT_EQ(v[f[3]], c + glm::vec3(2.5f, 0, 0));
            EXPECT_EQ(v[f[4]], c + glm::vec3(0, 0, -2.5f));
            // Shared edges: E here is W of the next row, N here is S of the next column.
            if (X + 1 < n) {
                // Neighbours must share the same index, not just the same position; with two
                // vertices in one place, moving one of them would tear the ground open.
                EXPECT_EQ(f[3], scene.map->CheckVerticesFromFace(tile.intFace + n)[1]);
            }
            if (Z + 1 < n) {
                EXPECT_EQ(f[2], scene.map->CheckVerticesFromFace(tile.intFace + 1)[4]);
            }
        }
    }

    const std::vector<int>& t = scene.mesh().triangles();
    ASSERT_EQ(t.size(), static_cast<size_t>(3 * (4 * n * n + 2 * (n * n - n))));
    double area = 0.0;
    for (size_t i = 0; i < t.size(); i += 3) {
        // On flat ground the cross product points straight up or down, its sign gives the winding,
        // and its length is twice the triangle's area.
        const glm::vec3 n3 = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        ASSERT_GT(n3.y, 0.0f) << "triangle " << i / 3;
        area += 0.5 * n3.y;
    }
    // Diamonds of 12.5 each, and two gap triangles of 6.25 per inner corner pair.
    EXPECT_DOUBLE_EQ(area, 12.5 * n * n + 12.5 * (n * n - n));
}

// Size 1 is the case with no neighbours, so it has no shared edges and no gap triangles.
INSTANTIATE_TEST_SUITE_P(Sizes, MeshLayoutTest, ::testing::Values(1, 2, 6, 32));

TEST_F(CreateMapTest, TileTrianglesComeInTheDocumentedOrder) {
    const std::vector<int>& t = scene.mesh().triangles();
    // Tile 0: C W N, C N E, C S W, C E S, then the two corner gaps towards +X.
    EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 18),
              (std::vector<int>{0, 1024, 2081, 0, 2081, 1056, 0, 2080, 1024, 0, 1056, 2080, 2081, 2114, 1056,
                                2080, 1056, 2113}));
    // The last row has no gap triangles: the final tile ends the list with its four.
    EXPECT_EQ(std::vector<int>(t.end() - 12, t.end()),
              (std::vector<int>{1023, 2047, 3135, 1023, 3135, 2079, 1023, 3134, 2047, 1023, 2079, 3134}));
}

TEST_F(CreateMapTest, HigherTileWinsTheSharedEdges) {
    // The tile at altitude 2 stands among four at altitude 1, so each of its edges is claimed by
    // two different heights.
    raise({{4, 5, 1}, {6, 5, 1}, {5, 4, 1}, {5, 6, 1}, {5, 5, 2}});
    EXPECT_FLOAT_EQ(scene.map->floatAltitude変化率, kStep);
    const std::vector<int> f = scene.map->CheckVerticesFromFace(scene.tile(5, 5).intFace);
    for (int v : f) {
        EXPECT_FLOAT_EQ(vertex(v).y, 2 * kStep);
        EXPECT_EQ(color(v), scene.map->ColorLand2);
    }
    // The neighbour's far edge keeps its own height.
    const std::vector<int> west = scene.map->CheckVerticesFromFace(scene.tile(4, 5).intFace);
    // This vertex lies between (4, 5) and the sea tile (3, 5), so the higher of the two decides
    // here as well, one step up.
    EXPECT_FLOAT_EQ(vertex(west[1]).y, kStep);
    EXPECT_EQ(color(west[1]), scene.map->ColorLand);
    EXPECT_FLOAT_EQ(scene.tile(5, 5).node().position().y, 2 * kStep);
    EXPECT_EQ(scene.tile(5, 5).node().position().x, 25.0f);
    EXPECT_EQ(scene.map->ColliderMeshWorld->mesh().get(), scene.map->meshWorld().get());
}

TEST_F(CreateMapTest, AColourEditRunsOverAnEdgeOnlyToANeighbourOfTheSameColour) {
    const glm::vec4 forest = scene.map->ColorForest;
    // A copy of the whole colour array, updated by hand below, so that a write to a vertex that
    // should stay as it was is noticed too.
    std::vector<glm::vec4> expected = scene.mesh().colors();
    const std::vector<int> west = scene.map->CheckVerticesFromFace(scene.tile(4, 5).intFace);
    const std::vector<int> own = scene.map->CheckVerticesFromFace(scene.tile(5, 5).intFace);
    // The west neighbour first: nothing around it has its colour, so only its centre takes it.
    scene.map->AroundChangeColorVertices(scene.tile(4, 5), forest);
    expected[static_cast<size_t>(west[0])] = forest;
    EXPECT_EQ(scene.mesh().colors(), expected);
    // Then the tile: its centre, and its west edge, which it shares in colour with that neighbour.
    const uint64_t version = scene.mesh().version();
    scene.map->AroundChangeColorVertices(scene.tile(5, 5), forest);
    expected[static_cast<size_t>(own[0])] = forest;
    expected[static_cast<size_t>(own[1])] = forest;
    EXPECT_EQ(scene.mesh().colors(), expected);
    EXPECT_GT(scene.mesh().version(), version); // the renderer uploads the edit
}

TEST_F(CreateMapTest, ChangeMeshAltitudeMovesOnlyThatTilesArea) {
    raise({{3, 3, 1}});
    const std::vector<glm::vec3> before = scene.mesh().vertices();
    Tile& tile = scene.tile(3, 3);
    tile.intAltitude = 4;
    scene.map->ChangeMeshAltitude(tile);
    const std::vector<int> f = scene.map->CheckVerticesFromFace(tile.intFace);
    const std::vector<glm::vec3>& after = scene.mesh().vertices();
    for (size_t i = 0; i < after.size(); ++i) {
        // The tile's five vertices, shared edges included, go to altitude 4 because its neighbours
        // are at sea level; the rest must keep the height they had.
        const bool own = std::find(f.begin(), f.end(), static_cast<int>(i)) != f.end();
        EXPECT_FLOAT_EQ(after[i].y, own ? 4 * kStep : before[i].y) << i;
    }
    EXPECT_EQ(color(f[0]), scene.map->ColorCold);
}

// Names the expected colour by pointer to member, since the parameters are made before there is a
// map to read a colour from.
struct AltitudeColorCase {
    int altitude;
    glm::vec4 CreateMap::*expected;
};

class ColorAltitudeTest : public CreateMapTest, public ::testing::WithParamInterface<AltitudeColorCase> {};

TEST_P(ColorAltitudeTest, PicksTheGroundColourOfTheAltitude) {
    CreateMap& map = *scene.map;
    // Four different colours, so that picking the wrong one cannot compare equal by chance.
    map.ColorOcean = {0.1f, 0.2f, 0.9f, 1};
    map.ColorLand = {0.5f, 0.8f, 0.3f, 1};
    map.ColorLand2 = {0.4f, 0.6f, 0.3f, 1};
    map.ColorCold = {0.7f, 0.7f, 0.8f, 1};
    Tile& tile = scene.tile(1, 1);
    tile.intAltitude = GetParam().altitude;
    EXPECT_EQ(map.ColorAltitude(tile), map.*(GetParam().expected));
}

// Only 0 gives the ocean colour; -1 falls to the land colour, and from 3 upwards the colour stays
// the cold one.
INSTANTIATE_TEST_SUITE_P(Altitudes, ColorAltitudeTest,
                         ::testing::Values(AltitudeColorCase{-1, &CreateMap::ColorLand},
                                           AltitudeColorCase{0, &CreateMap::ColorOcean},
                                           AltitudeColorCase{1, &CreateMap::ColorLand},
                                           AltitudeColorCase{2, &CreateMap::ColorLand2},
                                           AltitudeColorCase{3, &CreateMap::ColorCold},
                                           AltitudeColorCase{5, &CreateMap::ColorCold},
                                           AltitudeColorCase{9, &CreateMap::ColorCold}));

TEST_F(CreateMapTest, ColourSpreadsOnlyBetweenTilesWithTheSameCentre) {
    // The first tile and its four neighbours start with the same land colour, so the edges stay as
    // they are only because the new colour differs from the neighbours' centres.
    raise({{9, 9, 1}, {10, 9, 1}, {8, 9, 1}, {9, 10, 1}, {9, 8, 1}});
    const glm::vec4 forest = scene.map->ColorForestSnow;
    Tile& first = scene.tile(9, 9);
    const std::vector<int> f1 = scene.map->CheckVerticesFromFace(first.intFace);
    const std::vector<glm::vec4> before = scene.mesh().colors();

    scene.map->AroundChangeColorVertices(first, forest);
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(color(static_cast<int>(i)), static_cast<int>(i) == f1[0] ? forest : before[i]) << i;

    // The second forest, at +X, reaches over the shared edge (its W, the first one's E) only.
    Tile& second = scene.tile(10, 9);
    const std::vector<int> f2 = scene.map->CheckVerticesFromFace(second.intFace);
    scene.map->AroundChangeColorVertices(second, forest);
    EXPECT_EQ(color(f2[0]), forest);
    EXPECT_EQ(color(f2[1]), forest);
    // The same vertex from both sides: tile (9, 9) is face 297, so its east is 1024 + 297 + 32 =
    // 1353, and tile (10, 9) is face 329, so its west is 1024 + 329 = 1353.
    EXPECT_EQ(f2[1], f1[3]);
    EXPECT_EQ(color(f2[2]), before[f2[2]]);
    EXPECT_EQ(color(f2[3]), before[f2[3]]);
    EXPECT_EQ(color(f2[4]), before[f2[4]]);
    EXPECT_EQ(color(f1[1]), before[f1[1]]);
}

TEST_F(CreateMapTest, ColoursCountAsEqualWithinTheEngineTolerance) {
    const glm::vec4 c{0.5f, 0.5f, 0.5f, 1.0f};
    // The tile between the two is painted last. While it still has its old colour neither
    // neighbour spreads to it, so what the edges show afterwards comes from the last call alone.
    scene.map->AroundChangeColorVertices(scene.tile(4, 4), c + glm::vec4(4e-6f, 0, 0, 0));
    scene.map->AroundChangeColorVertices(scene.tile(4, 6), c + glm::vec4(2e-5f, 0, 0, 0));
    scene.map->AroundChangeColorVertices(scene.tile(4, 5), c);
    const std::vector<int> f = scene.map->CheckVerticesFromFace(scene.tile(4, 5).intFace);
    EXPECT_EQ(color(f[4]), c);               // towards (4, 4): difference² 1.6e-11 is equal
    EXPECT_EQ(color(f[2]), glm::vec4(0.0f)); // towards (4, 6): 4e-10 is not
}

TEST_F(CreateMapTest, BorderTilesSkipTheMissingNeighbours) {
    const glm::vec4 c{0.9f, 0.8f, 0.5f, 1.0f};
    // Painted first, so that tile (0, 0) finds one neighbour with its own colour and spreads to
    // the east only.
    scene.map->AroundChangeColorVertices(scene.tile(1, 0), c);
    scene.map->AroundChangeColorVertices(scene.tile(0, 0), c);
    const std::vector<int> f = scene.map->CheckVerticesFromFace(0);
    EXPECT_EQ(color(f[0]), c);
    EXPECT_EQ(color(f[3]), c);               // E, towards (1, 0)
    EXPECT_EQ(color(f[1]), glm::vec4(0.0f)); // W: outside the grid
    EXPECT_EQ(color(f[4]), glm::vec4(0.0f)); // S: outside the grid
    EXPECT_EQ(color(f[2]), glm::vec4(0.0f)); // N: (0, 1) differs

    // The opposite corner, where the neighbours to the north and east are the missing ones.
    scene.map->AroundChangeColorVertices(scene.tile(31, 31), c);
    EXPECT_EQ(color(1023), c);
}

TEST_F(CreateMapTest, PointAroundTheCentreLiesOnTheCircle) {
    Tile& tile = scene.tile(3, 7);
    tile.node().SetPosition({15.0f, 2.0f, 35.0f});
    bool left = false, right = false;
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 p = scene.map->CheckVec3AroundCenter(tile, 1.5f);
        EXPECT_FLOAT_EQ(p.y, 2.0f);
        EXPECT_NEAR(std::hypot(p.x - 15.0f, p.z - 35.0f), 1.5f, 1e-4f);
        // The flags need points beyond two thirds of the radius on both sides, so a result that
        // stays on one side of the centre fails even though its distance is right.
        left = left || p.x < 14.0f;
        right = right || p.x > 16.0f;
    }
    EXPECT_TRUE(left && right);
}

} // namespace
