/*
 * Generates worlds from fixed random seeds and checks that each one keeps the rules of layout,
 * relief, climate, colour and avatar start. A test builds a WorldTestScene, seeds the global
 * random source, calls NewMap and hands the result to helpers that rebuild the expected state from
 * the section lines, the state grid and the tile lists. Seeding comes right before generation, so
 * that the seed alone decides the draws. The stored continent number lives in the global
 * preferences, so tests that set it delete it again after NewMap. The last test replays one saved
 * layout with and without a mesh batch and compares the meshes.
 */
#include "WorldTestScene.h"

#include "platform/physics/Collider.h"
#include "units/ColliderCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// World height of one altitude level: a tile at altitude 2 is expected at y = 3.3333332, in the
// mesh vertex as well as in its node.
constexpr float kStep = 1.6666666f;

// Land is expected to stay off this outer ring, and the neighbour reads around a land tile rely on
// it to stay inside the grid.
bool onBorder(int x, int z, int n) {
    return x == 0 || z == 0 || x == n - 1 || z == n - 1;
}

// Section lines: both borders, then at least m cells between lines, and a
// random line leaves at least m − 1 cells before the far border.
void expectLines(const std::vector<int>& lines, int n, int m, const std::string& what) {
    // Fatal, because front() and back() below need a line to read.
    ASSERT_GE(lines.size(), 2u) << what;
    EXPECT_EQ(lines.front(), 0) << what;
    EXPECT_EQ(lines.back(), n - 1) << what;
    // Leaves out the far border, which follows a weaker rule. With n = 32 and m = 6 an inner line
    // may stand at 26, only 5 before the border at 31, while two inner lines are at least 7 apart.
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        EXPECT_GE(lines[i] - lines[i - 1], m + 1) << what << " line " << lines[i];
        EXPECT_LE(lines[i], n - m) << what << " line " << lines[i];
    }
}

// The layout rules are held at the generator's own smallest section, 6; the
// game's scene sets wider sections (fewer continents), which the other tests use.
constexpr int kGeneratorSection = 6;

// The four lines around a section. They are exclusive on every side: a base rectangle lies
// strictly between them.
struct Cell {
    int x0, x1, z0, z1;
};

// The cells in continent order: bands in X, then cells in Z.
std::vector<Cell> cellsOf(const CreateMap& map) {
    // Entry i of the result belongs to continent i + 1, since number 0 is kept for the ocean.
    std::vector<Cell> cells;
    const std::vector<int>& xs = map.ListInt区画CountX;
    // The last X line opens no band. It has a Z list of its own, which is skipped here, so the
    // number of cells comes only from real bands.
    for (size_t b = 0; b + 1 < xs.size(); ++b) {
        const std::vector<int>& zs = map.ListListInt区画CountZ[b];
        for (size_t c = 0; c + 1 < zs.size(); ++c)
            cells.push_back({xs[b], xs[b + 1], zs[c], zs[c + 1]});
    }
    return cells;
}

// Every rule a generated world keeps, checked cell by cell.
void expectSoundWorld(const WorldTestScene& scene) {
    const CreateMap& map = *scene.map;
    const int n = map.intWorldSize;
    const int m = map.int区画Min;
    const auto& state = map.ArrayTileAll生成状態;

    expectLines(map.ListInt区画CountX, n, m, "X lines");
    // One Z list for each X line, the far border included. The loops below index both lists with
    // the same b, hence the fatal check.
    ASSERT_EQ(map.ListListInt区画CountZ.size(), map.ListInt区画CountX.size());
    for (size_t b = 0; b < map.ListListInt区画CountZ.size(); ++b)
        expectLines(map.ListListInt区画CountZ[b], n, m, "Z lines of band " + std::to_string(b));

    // Cells on a line are section-line cells unless a peninsula grew over them.
    const std::vector<int>& xs = map.ListInt区画CountX;
    for (size_t b = 0; b < xs.size(); ++b) {
        const int x1 = b + 1 < xs.size() ? xs[b + 1] : n;
        for (int z = 0; z < n; ++z)
            EXPECT_TRUE(state[xs[b]][z] == "仕切り" || state[xs[b]][z] == "LAND");
        // Z lines are drawn for each band separately, so one is followed only across its own band
        // and may stop at the next X line.
        for (int z : map.ListListInt区画CountZ[b])
            for (int x = xs[b]; x < x1; ++x)
                EXPECT_TRUE(state[x][z] == "仕切り" || state[x][z] == "LAND");
    }

    const std::vector<Cell> cells = cellsOf(map);
    // The continent count includes the empty slot 0: four cells give a count of 5. These three
    // checks are fatal because the loop below reads cells[k - 1] and both lists by the same k.
    ASSERT_EQ(map.int大陸数, static_cast<int>(cells.size()) + 1);
    ASSERT_EQ(map.ListListTileContinent.size(), cells.size() + 1);
    ASSERT_EQ(map.ListListPeopleContinent.size(), cells.size() + 1);
    EXPECT_TRUE(map.ListListTileContinent[0].empty());

    // Faces of all listed tiles, filled across every continent. It first catches a tile listed
    // twice, then serves the grid scan below to match BASE cells against the lists.
    std::set<int> listed;
    for (size_t k = 1; k < map.ListListTileContinent.size(); ++k) {
        const std::vector<pf::Ref<Tile>>& tiles = map.ListListTileContinent[k];
        EXPECT_TRUE(map.ListListPeopleContinent[k].empty());
        ASSERT_FALSE(tiles.empty());
        // Bounds start inverted, so the first tile sets all four.
        int loX = n, hiX = -1, loZ = n, hiZ = -1;
        for (const pf::Ref<Tile>& t : tiles) {
            loX = std::min(loX, t->int座標X);
            hiX = std::max(hiX, t->int座標X);
            loZ = std::min(loZ, t->int座標Z);
            hiZ = std::max(hiZ, t->int座標Z);
            EXPECT_EQ(t->NoContinent, static_cast<int>(k));
            EXPECT_EQ(t->SlotEnumClimate, tiles.front()->SlotEnumClimate);
            EXPECT_EQ(state[t->int座標X][t->int座標Z], "BASE");
            EXPECT_TRUE(listed.insert(t->intFace).second) << "listed twice: " << t->intFace;
        }
        const int w = hiX - loX + 1, d = hiZ - loZ + 1;
        // No face may be listed twice, so a tile count equal to the area of the bounding box means
        // that the box has no holes: 5 by 4 needs exactly 20 tiles.
        EXPECT_EQ(static_cast<int>(tiles.size()), w * d) << "continent " << k << " is a rectangle";
        EXPECT_GE(w, m - 2);
        EXPECT_GE(d, m - 2);
        // Bounds are compared strictly, which keeps the base rectangle off the section lines.
        // Peninsula cells may cross them, but they are not in the lists.
        const Cell& cell = cells[k - 1];
        EXPECT_GT(loX, cell.x0);
        EXPECT_LT(hiX, cell.x1);
        EXPECT_GT(loZ, cell.z0);
        EXPECT_LT(hiZ, cell.z1);
        const EnumClimate climate = tiles.front()->SlotEnumClimate;
        // The continent of origin has a fixed climate; the others get one of two.
        if (k == 1) {
            EXPECT_EQ(climate, EnumClimate::Prairie);
        } else {
            EXPECT_TRUE(climate == EnumClimate::Cold || climate == EnumClimate::Desert);
        }
    }

    // Vertices and colours are both indexed by a tile's intFace, not by its grid position.
    const std::vector<glm::vec3>& v = scene.mesh().vertices();
    const std::vector<glm::vec4>& colors = scene.mesh().colors();
    for (int X = 0; X < n; ++X) {
        for (int Z = 0; Z < n; ++Z) {
            const Tile& t = scene.tile(X, Z);
            const std::string& s = state[X][Z];
            const bool land = s == "BASE" || s == "LAND";
            // Holds in both directions: a BASE cell missing from the lists fails just as a listed
            // tile whose state is something else.
            EXPECT_EQ(s == "BASE", listed.count(t.intFace) == 1);
            const std::string name = t.node().name();
            if (!land) {
                // Every state other than BASE and LAND counts as sea, section lines included, so
                // all of them must be flat, belong to continent 0 and carry the ocean climate.
                EXPECT_EQ(t.SlotEnumClimate, EnumClimate::Ocean) << X << "/" << Z;
                EXPECT_EQ(t.intAltitude, 0);
                EXPECT_EQ(t.NoContinent, 0);
                EXPECT_TRUE(name.ends_with("/0海")) << name;
                EXPECT_FALSE(t.SlotObjectTerrain);
            } else {
                EXPECT_FALSE(onBorder(X, Z, n));
                EXPECT_NE(t.SlotEnumClimate, EnumClimate::Ocean);
                EXPECT_GE(t.NoContinent, 1);
                EXPECT_FALSE(name.ends_with("海")) << name;
                EXPECT_GE(t.intAltitude, 1);
                if (t.SlotEnumClimate == EnumClimate::Desert) {
                    EXPECT_LE(t.intAltitude, 2);
                }
                // One step above a neighbour scanned before it, at most.
                const int earlier =
                    std::max(scene.tile(X - 1, Z).intAltitude, scene.tile(X, Z - 1).intAltitude);
                // The scan goes through X outside and Z inside, so the neighbours at X - 1 and Z -
                // 1 come first. If they stand at 2 and 0, this tile may reach 3; beside sea on
                // both sides it may only reach 1.
                EXPECT_LE(t.intAltitude, std::max(1, earlier + 1)) << X << "/" << Z;
            }
            if (s == "LAND") {
                // A peninsula cell joined a land neighbour and took its continent and climate.
                bool joined = false;
                for (const Tile* nb : {&scene.tile(X - 1, Z), &scene.tile(X + 1, Z), &scene.tile(X, Z - 1),
                                       &scene.tile(X, Z + 1)}) {
                    const std::string& ns = state[nb->int座標X][nb->int座標Z];
                    // One matching neighbour is enough, and it may itself be LAND, so a peninsula
                    // can be several cells long.
                    joined = joined || ((ns == "BASE" || ns == "LAND") && nb->NoContinent == t.NoContinent &&
                                        nb->SlotEnumClimate == t.SlotEnumClimate);
                }
                EXPECT_TRUE(joined) << X << "/" << Z;
                EXPECT_FALSE(t.SlotObjectTerrain) << "peninsulas get no climate ground";
            }

            // Altitude is held in three places, the tile, the mesh vertex and the node, and they
            // have to agree.
            const float h = kStep * static_cast<float>(t.intAltitude);
            EXPECT_FLOAT_EQ(v[t.intFace].y, h);
            EXPECT_FLOAT_EQ(t.node().position().y, h);
            // Altitude decides the colour unless the tile carries climate ground, which replaces
            // it below. Desert ground may lie only at altitude 1, although desert land itself may
            // rise to 2.
            glm::vec4 expected = map.ColorAltitude(t);
            if (t.SlotObjectTerrain) {
                const EnumTerrain kind = t.SlotObjectTerrain->ThisEnumTerrain;
                if (kind == EnumTerrain::Cold) {
                    EXPECT_EQ(t.SlotEnumClimate, EnumClimate::Cold);
                    expected = map.ColorCold;
                } else {
                    ASSERT_EQ(kind, EnumTerrain::Desert);
                    EXPECT_EQ(t.SlotEnumClimate, EnumClimate::Desert);
                    EXPECT_EQ(t.intAltitude, 1);
                    expected = map.ColorDesert;
                }
            }
            EXPECT_EQ(colors[t.intFace], expected) << X << "/" << Z;
        }
    }

    const Data& data = *scene.manager->Data;
    // One village slot for each continent number, the unused 0 included. A new world starts with
    // all slots empty and all flags 0.
    EXPECT_EQ(data.ArrayVillage.size(), static_cast<size_t>(map.int大陸数));
    for (const auto& village : data.ArrayVillage)
        EXPECT_FALSE(village);
    EXPECT_EQ(data.ArrayVillageFlag, std::vector<int>(static_cast<size_t>(map.int大陸数), 0));
    // Compares the pointers: the collider has to hold the world's mesh object itself, not an equal
    // copy.
    EXPECT_EQ(map.ColliderMeshWorld->mesh().get(), map.meshWorld().get());
}

// The continent the avatar stands on, or -1 when it stands on no listed tile.
int avatarContinent(const WorldTestScene& scene) {
    // The position is compared exactly, without tolerance: the avatar has to share X and Z with a
    // tile's node and stand at the height of that tile's altitude. Starting at 1 skips the empty
    // ocean slot.
    const glm::vec3 p = scene.map->TransformUnitPlayer->position();
    for (size_t k = 1; k < scene.map->ListListTileContinent.size(); ++k)
        for (const pf::Ref<Tile>& t : scene.map->ListListTileContinent[k]) {
            const glm::vec3 c = t->node().position();
            if (c.x == p.x && c.z == p.z && p.y == kStep * static_cast<float>(t->intAltitude))
                return static_cast<int>(k);
        }
    return -1;
}

// One world size with a run of consecutive seeds: {20, 1, 30} makes 30 worlds from seeds 1 to 30.
struct SeedsCase {
    int size;
    int firstSeed;
    int seeds;
};

class NewMapSeedsTest : public ::testing::TestWithParam<SeedsCase> {};

TEST_P(NewMapSeedsTest, EveryWorldKeepsTheLayoutRules) {
    const SeedsCase c = GetParam();
    std::set<EnumClimate> climates;
    for (int seed = c.firstSeed; seed < c.firstSeed + c.seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A new scene for each seed, so nothing is left from the world before. The section size
        // has to be set before NewMap, which lays the lines by it.
        WorldTestScene scene(c.size);
        scene.map->int区画Min = kGeneratorSection;
        pf::Random::Seed(static_cast<uint64_t>(seed));
        scene.map->NewMap();
        expectSoundWorld(scene);
        // With no stored continent the avatar starts on continent 1. A preference left behind by
        // another test would break this.
        EXPECT_EQ(avatarContinent(scene), 1);
        // Starts at 2 because continent 1 is the fixed Prairie. The front tile stands for its
        // continent, as all listed tiles share one climate.
        for (size_t k = 2; k < scene.map->ListListTileContinent.size(); ++k)
            climates.insert(scene.map->ListListTileContinent[k].front()->SlotEnumClimate);
        // A fatal check inside a helper returns only from that helper, so the test asks for
        // failures itself and stops at the first bad seed instead of repeating the output for the
        // rest.
        if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
    // Smaller worlds may have too few continents to show both climates, so only the larger sizes
    // must produce each of them over their seeds.
    if (c.size >= 32) {
        EXPECT_EQ(climates, (std::set<EnumClimate>{EnumClimate::Cold, EnumClimate::Desert}));
    }
}

// Size 6 equals the section size, and 13 is the first size with room for an inner line. Large
// worlds get fewer seeds, since every cell is checked.
INSTANTIATE_TEST_SUITE_P(Worlds, NewMapSeedsTest,
                         ::testing::Values(SeedsCase{32, 1, 150}, SeedsCase{6, 1, 10}, SeedsCase{13, 1, 30},
                                           SeedsCase{20, 1, 30}, SeedsCase{64, 1, 10}, SeedsCase{128, 1, 2}));

// For n = 32 and m = 6 inner lines lie between 7 and 26 and at least 7 apart. 7, 14 and 21 fit,
// but 28 is too far, which gives at most 5 lines with the borders, 4 bands and 4 x 4 = 16
// continents, or a count of 17 with slot 0.
TEST(NewMapTest, ThirtyTwoWideWorldsHaveAtMostFourBandsAndSixteenContinents) {
    std::set<int> firstLines, lastLines;
    for (int seed = 1; seed <= 150; ++seed) {
        WorldTestScene scene;
        scene.map->int区画Min = kGeneratorSection;
        pf::Random::Seed(static_cast<uint64_t>(seed));
        scene.map->NewMap();
        const std::vector<int>& xs = scene.map->ListInt区画CountX;
        EXPECT_LE(xs.size(), 5u);
        EXPECT_LE(scene.map->int大陸数, 17);
        // Without an inner line xs[1] would be the far border and falsify the extremes.
        if (xs.size() > 2) {
            firstLines.insert(xs[1]);
            lastLines.insert(xs[xs.size() - 2]);
        }
    }
    // The two ends of the range, m + 1 = 7 and n - m = 26, must really be drawn within the 150
    // seeds, so a generator that is too cautious fails as well.
    EXPECT_EQ(*firstLines.begin(), 7);
    EXPECT_EQ(*lastLines.rbegin(), 26);
}

// With no room for a random line (n ≤ 12 for m = 6) every draw of the lines
// is as good as non-zero: one cell, one continent.
TEST(NewMapTest, WorldWithoutInnerLinesHasOneContinent) {
    // An inner line needs a place from 7 to n - 6. At 12 that range is empty, while at 13 only 7
    // fits, so such a world may or may not be divided.
    for (int n : {6, 8, 12, 13}) {
        for (int seed = 1; seed <= 20; ++seed) {
            WorldTestScene scene(n);
            scene.map->int区画Min = kGeneratorSection;
            pf::Random::Seed(static_cast<uint64_t>(seed));
            scene.map->NewMap();
            const CreateMap& map = *scene.map;
            const bool noInner = map.ListInt区画CountX == std::vector<int>{0, n - 1} &&
                                 map.ListListInt区画CountZ[0] == std::vector<int>{0, n - 1};
            if (n <= 12) {
                ASSERT_TRUE(noInner) << n;
            }
            // Reached only by 13-wide worlds that drew a line; the sizes below have already failed
            // at the assertion.
            if (!noInner) continue;
            EXPECT_EQ(map.int大陸数, 2);
            std::set<int> xs, zs;
            for (const pf::Ref<Tile>& t : map.ListListTileContinent[1]) {
                xs.insert(t->int座標X);
                zs.insert(t->int座標Z);
            }
            // Each side measures from m - 2 = 4 up to n - 2, the width inside the borders. For n =
            // 6 both limits meet, and the continent is exactly 4 by 4.
            EXPECT_GE(xs.size(), 4u);
            EXPECT_LE(xs.size(), static_cast<size_t>(n - 2));
            EXPECT_GE(zs.size(), 4u);
            EXPECT_LE(zs.size(), static_cast<size_t>(n - 2));
        }
    }
}

TEST(NewMapTest, SameSeedMakesTheSameWorld) {
    // Reduces a world to comparable strings: state, continent, altitude and a star for climate
    // ground in each cell, then the avatar's X.
    auto snapshot = [](uint64_t seed) {
        WorldTestScene scene;
        pf::Random::Seed(seed);
        scene.map->NewMap();
        std::vector<std::string> cells;
        for (int X = 0; X < 32; ++X)
            for (int Z = 0; Z < 32; ++Z) {
                const Tile& t = scene.tile(X, Z);
                cells.push_back(scene.map->ArrayTileAll生成状態[X][Z] + std::to_string(t.NoContinent) + "/" +
                                std::to_string(t.intAltitude) + (t.SlotObjectTerrain ? "*" : ""));
            }
        cells.push_back(std::to_string(scene.map->TransformUnitPlayer->position().x));
        return cells;
    };
    // The second run follows the first in the same process, so state carried over between worlds
    // would show up. The next line makes sure that the snapshot does depend on the seed.
    EXPECT_EQ(snapshot(42), snapshot(42));
    EXPECT_NE(snapshot(42), snapshot(43));
}

TEST(NewMapTest, StoredContinentChoosesTheAvatarsStart) {
    int checked = 0;
    for (int seed = 1; seed <= 20 && checked < 3; ++seed) {
        WorldTestScene scene;
        pf::Random::Seed(static_cast<uint64_t>(seed));
        pf::Prefs().SetInt("NoContinent", 3);
        scene.map->NewMap();
        pf::Prefs().DeleteKey("NoContinent");
        // Continent 3 exists only from a count of 4 upwards, because slot 0 is counted. Other
        // worlds are passed over, and the final check demands three usable ones among the 20
        // seeds.
        if (scene.map->int大陸数 <= 3) continue;
        EXPECT_EQ(avatarContinent(scene), 3);
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

// A damaged store could name a continent this world lacks; the avatar then
// starts on the continent of origin instead of reading past the lists.
TEST(NewMapTest, StoredContinentOutsideTheWorldFallsBackToOrigin) {
    // 0 is the empty ocean slot, -2 lies before the lists, and 17 is one past the highest number,
    // 16, that a 32-wide world reaches even with sections of 6.
    for (int stored : {0, 17, 99, -2}) {
        WorldTestScene scene;
        pf::Random::Seed(5);
        pf::Prefs().SetInt("NoContinent", stored);
        scene.map->NewMap();
        pf::Prefs().DeleteKey("NoContinent");
        EXPECT_EQ(avatarContinent(scene), 1) << stored;
    }
}

// The generation's layout and altitudes, for raising the same world with and without a batch.
struct Layout {
    std::vector<std::vector<std::string>> state;
    std::vector<std::vector<int>> continent;
    std::vector<std::vector<EnumClimate>> climate;
    // Coordinates instead of tile references, because the tiles belong to the scene that made them
    // and each replay has its own.
    std::vector<std::vector<glm::ivec2>> lists;
};

// Everything a raise writes. The collider's mesh is kept apart from the visible one because a
// batch delivers it only at the end.
struct Raised {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec4> colors;
    std::vector<int> colliderTriangles;
    std::vector<glm::vec3> colliderVertices;
    std::vector<float> heights;
};

// gridInBatch: the grid itself is made inside the batch, as a new world does.
Raised raiseLayout(const Layout& layout, bool batched, bool gridInBatch = false) {
    WorldTestScene scene;
    CreateMap& map = *scene.map;
    if (gridInBatch) {
        map.BeginMeshBatch();
        map.CreateTileAll();
        EXPECT_TRUE(scene.mesh().vertices().empty()) << "the grid's mesh is filled when the batch ends";
    } else {
        map.CreateTileAll();
    }
    map.ArrayTileAll生成状態 = layout.state;
    map.ListListTileContinent.assign(layout.lists.size(), {});
    map.ListListPeopleContinent.assign(layout.lists.size(), {});
    map.int大陸数 = static_cast<int>(layout.lists.size());
    for (int X = 0; X < 32; ++X)
        for (int Z = 0; Z < 32; ++Z) {
            scene.tile(X, Z).NoContinent = layout.continent[X][Z];
            scene.tile(X, Z).SlotEnumClimate = layout.climate[X][Z];
        }
    for (size_t k = 0; k < layout.lists.size(); ++k)
        for (const glm::ivec2& p : layout.lists[k])
            map.ListListTileContinent[k].push_back(scene.tile(p.x, p.y));

    // Both ways of raising must draw the same numbers, so the seed is set again here, after all
    // set-up.
    pf::Random::Seed(77);
    // With gridInBatch the batch has been open since before the grid was made.
    if (batched && !gridInBatch) map.BeginMeshBatch();
    map.CreateAltitude();
    map.CreatClimate();
    // One more change on top of the raise, inside the same batch.
    map.ChangeMeshAltitude(*map.ListListTileContinent[1].front());
    if (batched) {
        EXPECT_FALSE(map.ColliderMeshWorld->mesh()) << "nothing reaches the collider before the flush";
        map.EndMeshBatch();
    }

    // Copied out, since the scene and its meshes end with this function.
    Raised r;
    r.vertices = scene.mesh().vertices();
    r.colors = scene.mesh().colors();
    const pf::Mesh& collider = *map.ColliderMeshWorld->mesh();
    r.colliderVertices = collider.vertices();
    r.colliderTriangles = collider.triangles();
    for (int X = 0; X < 32; ++X)
        for (int Z = 0; Z < 32; ++Z)
            r.heights.push_back(scene.tile(X, Z).node().position().y);
    return r;
}

TEST(NewMapTest, BatchedRaiseEqualsWritingEachChangeThrough) {
    Layout layout;
    {
        WorldTestScene scene;
        pf::Random::Seed(2024);
        scene.map->NewMap();
        layout.state = scene.map->ArrayTileAll生成状態;
        layout.continent.assign(32, std::vector<int>(32));
        layout.climate.assign(32, std::vector<EnumClimate>(32));
        for (int X = 0; X < 32; ++X)
            for (int Z = 0; Z < 32; ++Z) {
                // Relief sets line cells to ocean again, so the climates after it serve as input.
                layout.continent[X][Z] = scene.tile(X, Z).NoContinent;
                layout.climate[X][Z] = scene.tile(X, Z).SlotEnumClimate;
            }
        for (const auto& list : scene.map->ListListTileContinent) {
            // Adds an entry for every list, the empty slot 0 too, so that the indexes stay
            // continent numbers.
            layout.lists.emplace_back();
            for (const pf::Ref<Tile>& t : list)
                layout.lists.back().push_back({t->int座標X, t->int座標Z});
        }
        // Slot 0 and two continents at least: the replay changes a tile of continent 1, and a
        // second continent brings in Cold or Desert.
        ASSERT_GE(layout.lists.size(), 3u);
    }
    // The unbatched run is the reference; both batched runs must match it exactly, without
    // tolerance.
    const Raised direct = raiseLayout(layout, false);
    for (const bool gridInBatch : {false, true}) {
        SCOPED_TRACE(gridInBatch ? "grid made inside the batch" : "grid made before the batch");
        const Raised batched = raiseLayout(layout, true, gridInBatch);
        EXPECT_EQ(batched.vertices, direct.vertices);
        EXPECT_EQ(batched.colors, direct.colors);
        EXPECT_EQ(batched.colliderVertices, direct.colliderVertices);
        EXPECT_EQ(batched.colliderTriangles, direct.colliderTriangles);
        EXPECT_EQ(batched.heights, direct.heights);
    }
    // The world is really raised and coloured, so the comparison means something.
    EXPECT_TRUE(
        std::any_of(direct.vertices.begin(), direct.vertices.end(), [](auto& p) { return p.y > 2.0f; }));
}

} // namespace
