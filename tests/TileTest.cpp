/*
 * Checks the rules a map tile applies to itself on a small grid world: which neighbour lies where,
 * what may live, grow or be placed on it, and what a change of altitude or a removal does to its
 * contents. The fixture's helpers turn cells into land and fill the tile's slots; a test then
 * calls a tile method and reads back the slots, the shared data tables, the mesh colours or the
 * generator's state. Rules with many combinations are driven from tables of cases. Chance is
 * pinned down by reseeding the generator or by counting over many runs. A removal empties the slot
 * at once but the node goes later, so tests on destroyed nodes let time run first.
 */
#include "SmallWorld.h"

#include "platform/core/Rotation.h"
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// The next draw of the seeded generator, to tell whether a rule drew a number.
int nextDraw() {
    // Two calls after the same seed give the same number only if nothing drew in between. The wide
    // range makes an accidental match about one in a million.
    return pf::Random::Range(0, 1000000);
}

// Counts top-level nodes only. A node already marked for destruction can still be listed among the
// roots, so it is left out.
int rootsNamed(const pf::Engine& engine, std::string_view name) {
    int n = 0;
    for (const auto& root : engine.roots())
        if (root->name() == name && !root->pendingDestroy()) ++n;
    return n;
}

} // namespace

class TileTest : public SmallWorld {};

// --- TileDirection

struct DirectionCase {
    // The tile asked, then the step, then the cell expected. A negative toX alone means "no tile";
    // toZ is not looked at in that case.
    int x, z;
    EnumMove move;
    int toX, toZ; // -1: none
};

class TileDirectionTest : public TileTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(TileDirectionTest, GivesTheEdgeNeighbourAndNothingBeyondTheGrid) {
    const DirectionCase c = GetParam();
    Tile* got = at(c.x, c.z).TileDirection(c.move);
    if (c.toX < 0) {
        EXPECT_EQ(got, nullptr);
    } else {
        EXPECT_EQ(got, &at(c.toX, c.toZ));
    }
}

// The grid runs from 0 to 9 on both axes and Up is +Z, so (4, 4) leads Up to (4, 5). The last four
// cases step off one edge each and must give null, not wrap round to the other side.
INSTANTIATE_TEST_SUITE_P(Cases, TileDirectionTest,
                         ::testing::Values(DirectionCase{4, 4, EnumMove::Up, 4, 5},
                                           DirectionCase{4, 4, EnumMove::Down, 4, 3},
                                           DirectionCase{4, 4, EnumMove::Right, 5, 4},
                                           DirectionCase{4, 4, EnumMove::Left, 3, 4},
                                           DirectionCase{4, 4, EnumMove::Nothing, -1, -1},
                                           DirectionCase{0, 4, EnumMove::Left, -1, -1},
                                           DirectionCase{4, 0, EnumMove::Down, -1, -1},
                                           DirectionCase{9, 4, EnumMove::Right, -1, -1},
                                           DirectionCase{4, 9, EnumMove::Up, -1, -1}));

// --- CheckInhabitAnimal

struct InhabitCase {
    EnumAnimal animal;
    EnumTerrain terrain; // Nothing: bare ground
    int altitude;
    bool expected;
};

class InhabitTest : public TileTest, public ::testing::WithParamInterface<InhabitCase> {};

TEST_P(InhabitTest, NeedsTerrainThatSuitsTheKindWithinItsAltitudes) {
    const InhabitCase c = GetParam();
    Tile& t = land(4, 4, 1, EnumClimate::Prairie, c.altitude);
    // The enum's name doubles as the string that put() takes, so a terrain's enum name and its
    // object name have to stay the same.
    if (c.terrain != EnumTerrain::Nothing) put(t, std::string(pf::EnumName(c.terrain)));
    EXPECT_EQ(t.CheckInhabitAnimal(c.animal), c.expected);
}

// Bison 1-4 arises on grass; camel 1-2 on oasis; mammoth 1-9 on cold ground.
// Grass and tree let animals live there; stone, cold ground and clay do not.
INSTANTIATE_TEST_SUITE_P(Cases, InhabitTest,
                         ::testing::Values(InhabitCase{EnumAnimal::Bison, EnumTerrain::Nothing, 2, false},
                                           InhabitCase{EnumAnimal::Bison, EnumTerrain::Grass, 1, true},
                                           InhabitCase{EnumAnimal::Bison, EnumTerrain::Grass, 4, true},
                                           InhabitCase{EnumAnimal::Bison, EnumTerrain::Grass, 5, false},
                                           InhabitCase{EnumAnimal::Bison, EnumTerrain::Tree, 2, true},
                                           InhabitCase{EnumAnimal::Bison, EnumTerrain::Stone, 2, false},
                                           InhabitCase{EnumAnimal::Mammoth, EnumTerrain::Cold, 9, true},
                                           InhabitCase{EnumAnimal::Camel, EnumTerrain::Oasis, 3, false},
                                           InhabitCase{EnumAnimal::Camel, EnumTerrain::ClayLayer, 1, false}));

// --- CheckTileOverOcean

struct OverOceanCase {
    // The first two cells serve as a start and a direction: from (5, 7) to (6, 7) means a scan
    // along +X. The lands are the cells turned into land before the scan.
    int fromX, fromZ, oceanX, oceanZ;
    std::vector<std::pair<int, int>> lands;
    int foundX, foundZ; // -1: none
};

class OverOceanTest : public TileTest, public ::testing::WithParamInterface<OverOceanCase> {};

// In the first case the scan looks at (6, 7) and (7, 7), finds sea, and stops at (8, 7); the land
// at (9, 7) behind it must not be returned. The start tile becomes land only when a case lists it,
// so the result does not depend on where the scan set out from being land.
TEST_P(OverOceanTest, ScansStraightOnFromTheOceanTileForLand) {
    const OverOceanCase c = GetParam();
    for (auto [x, z] : c.lands)
        land(x, z, 2);
    Tile* got = at(c.fromX, c.fromZ).CheckTileOverOcean(at(c.oceanX, c.oceanZ));
    if (c.foundX < 0) {
        EXPECT_EQ(got, nullptr);
    } else {
        EXPECT_EQ(got, &at(c.foundX, c.foundZ));
    }
}

// The diagonal case also fixes the row of the scan: it is that of the ocean tile, z = 8, not that
// of the start, z = 7. The land at (6, 9) is therefore missed and (8, 8) is found.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverOceanTest,
    ::testing::Values(
        // Along +X: the ocean tile itself is examined first, then onwards.
        OverOceanCase{5, 7, 6, 7, {{8, 7}, {9, 7}}, 8, 7}, OverOceanCase{5, 7, 6, 7, {{6, 7}}, 6, 7},
        // Off the far edge: none.
        OverOceanCase{5, 7, 6, 7, {{5, 8}}, -1, -1},
        // Towards -Z: row 0 is never examined.
        OverOceanCase{5, 7, 5, 6, {{5, 0}}, -1, -1}, OverOceanCase{5, 7, 5, 6, {{5, 1}}, 5, 1},
        // Towards -X: column 0 is never examined.
        OverOceanCase{5, 7, 4, 7, {{0, 7}}, -1, -1}, OverOceanCase{5, 7, 4, 7, {{1, 7}}, 1, 7},
        // A diagonal step scans along X only.
        OverOceanCase{5, 7, 6, 8, {{6, 9}, {8, 8}}, 8, 8},
        // The same cell has no direction.
        OverOceanCase{5, 7, 5, 7, {{5, 7}}, -1, -1}));

// --- CheckPutWeather

class PutWeatherTest : public TileTest {
protected:
    // Continent 1 is the block (2..6, 2..6); (4, 4) is inland, (2, 4) on the coast.
    void SetUp() override {
        // The base set-up has to come first, because land() works on the world it builds.
        TileTest::SetUp();
        for (int x = 2; x <= 6; ++x)
            for (int z = 2; z <= 6; ++z)
                land(x, z);
    }
};

// The steps build on each other: the stone at (2, 5) and the weather at (2, 3) stay to the end.
// (2, 4) is free at first and is barred once its neighbour has weather. (2, 6) lies three cells
// from that weather and stays free although the stone is right beside it, so terrain counts on the
// tile itself only.
TEST_F(PutWeatherTest, CheckPutWeatherNeedsABareCoastWithNoNeighbouringWeather) {
    EXPECT_FALSE(at(4, 4).CheckPutWeather()) << "inland";
    EXPECT_TRUE(at(2, 4).CheckPutWeather()) << "bare coast";

    put(at(2, 5), "Stone");
    EXPECT_FALSE(at(2, 5).CheckPutWeather()) << "coast with terrain";

    weather(at(2, 3));
    EXPECT_FALSE(at(2, 4).CheckPutWeather()) << "neighbour has weather";
    EXPECT_FALSE(at(2, 3).CheckPutWeather()) << "weather on the tile itself";
    EXPECT_TRUE(at(2, 6).CheckPutWeather()) << "a tile further on is still free";
}

// --- CheckPutAnimal

struct PutAnimalCase {
    // Printed when the case fails, since the other fields alone do not tell what was meant.
    const char* what;
    EnumTerrain terrain;
    int altitude;
    bool animalHere, animalNext;
    bool expected;
};

class PutAnimalTest : public TileTest, public ::testing::WithParamInterface<PutAnimalCase> {};

// Grass at altitude 1 lies within the bison's range of 1 to 4, so in the two cases with an animal
// already about, that animal is the only thing that can cause the refusal.
TEST_P(PutAnimalTest, CheckPutAnimalAsksForTheKindTheTerrainRaises) {
    const PutAnimalCase c = GetParam();
    Tile& t = land(4, 4, 1, EnumClimate::Prairie, c.altitude);
    Tile& next = land(4, 5, 1, EnumClimate::Prairie, 1);
    if (c.terrain != EnumTerrain::Nothing) put(t, std::string(pf::EnumName(c.terrain)));
    if (c.animalHere) animal(t);
    if (c.animalNext) {
        put(next, "Grass");
        animal(next);
    }
    EXPECT_EQ(t.CheckPutAnimal(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PutAnimalTest,
    ::testing::Values(PutAnimalCase{"grass raises bison", EnumTerrain::Grass, 4, false, false, true},
                      PutAnimalCase{"above the bison's range", EnumTerrain::Grass, 5, false, false, false},
                      PutAnimalCase{"bare ground", EnumTerrain::Nothing, 1, false, false, false},
                      PutAnimalCase{"stone raises no animal", EnumTerrain::Stone, 1, false, false, false},
                      PutAnimalCase{"an animal already here", EnumTerrain::Grass, 1, true, false, false},
                      PutAnimalCase{"an animal next door", EnumTerrain::Grass, 1, false, true, false},
                      PutAnimalCase{"cold ground raises mammoths high up", EnumTerrain::Cold, 9, false, false,
                                    true}));

TEST_F(TileTest, CheckPutAnimalStopsAtTheFirstRowEvenWhenItIsTheEmptyKind) {
    Tile& t = land(4, 4);
    put(t, "Stone");
    // Stone now arises in row 0 and in the bison's row; the first row decides.
    data->ArrayAnimalTerrain出現[1] = EnumTerrain::Stone;
    // Row 0 does not match yet, so the first row found is the bison's and an animal may come.
    EXPECT_TRUE(t.CheckPutAnimal());
    data->ArrayAnimalTerrain出現[0] = EnumTerrain::Stone;
    // Row 1 still says stone, but row 0 now matches before it and stands for no animal. The search
    // must not go on to row 1, so the order of the rows is part of the rule.
    EXPECT_FALSE(t.CheckPutAnimal());
}

// --- CheckPutPeple

TEST_F(TileTest, CheckPutPepleOnlyOnAnEmptyOriginContinentWithoutVillageOrSelection) {
    // A barrier is taken away before the next one is tried: the terrain is removed and the
    // selection is set back to null. The selected bison and the people stand on (3, 4), not on the
    // tile being asked, because the selection and the count of people reach beyond that tile.
    Tile& origin = land(3, 3, 1);
    Tile& other = land(7, 7, 2);
    EXPECT_TRUE(origin.CheckPutPeple());
    EXPECT_FALSE(other.CheckPutPeple()) << "continent 2 has no people either, but is not the origin";

    put(origin, "Stone");
    EXPECT_TRUE(origin.CheckPutPeple()) << "terrain other than a village is allowed";
    origin.RemoveTerrain();
    put(origin, "Village");
    EXPECT_FALSE(origin.CheckPutPeple()) << "village on the tile";
    origin.RemoveTerrain();

    Tile& second = land(3, 4, 1);
    avatar->SlotColliderTarget = animal(second);
    EXPECT_FALSE(origin.CheckPutPeple()) << "the avatar has a unit selected";
    avatar->SlotColliderTarget = nullptr;

    people(second);
    EXPECT_FALSE(origin.CheckPutPeple()) << "the continent has people";
}

// --- CheckTile侵入不可

TEST_F(TileTest, OnlyPeopleAreKeptOffDesertGround) {
    // One desert tile is asked about three movers, so only the kind of mover differs. The same
    // person is then tried on stone and on bare ground, which shows that terrain as such does not
    // bar it.
    Tile& desert = land(4, 4, 1, EnumClimate::Desert);
    Tile& stone = land(4, 5, 1);
    Tile& home = land(4, 6, 1);
    put(desert, "Desert");
    put(stone, "Stone");
    ColliderCheck& person = people(home);
    ColliderCheck& bison = animal(home);

    EXPECT_TRUE(desert.CheckTile侵入不可(person));
    EXPECT_FALSE(desert.CheckTile侵入不可(bison));
    EXPECT_FALSE(desert.CheckTile侵入不可(*avatarCheck));
    EXPECT_FALSE(stone.CheckTile侵入不可(person));
    EXPECT_FALSE(home.CheckTile侵入不可(person));
}

// --- CheckTerrain出現条件基本

struct AppearCase {
    // The enum's value is also the row's index in the terrain tables.
    EnumTerrain row;
    bool anyClimate; // the row's climate condition turned to Ocean
    EnumClimate climate;
    int altitude;
    bool expected;
};

class AppearTest : public TileTest, public ::testing::WithParamInterface<AppearCase> {};

TEST_P(AppearTest, AltitudeBoundsAreInclusiveAndOceanMeansAnyClimate) {
    const AppearCase c = GetParam();
    const int i = static_cast<int>(c.row);
    // Ocean in this table works as a wildcard and not as a climate to be matched. It lifts only
    // the climate condition: with it set, altitude 5 passes in any of the three land climates
    // tried, while altitude 10 still fails.
    if (c.anyClimate) data->ArrayTerrainClimate条件[i] = EnumClimate::Ocean;
    Tile& t = land(4, 4, 1, c.climate, c.altitude);
    EXPECT_EQ(t.CheckTerrain出現条件基本(i), c.expected);
}

// Stone: prairie, altitudes 1-9. Desert: desert, altitude 1 only.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppearTest,
    ::testing::Values(AppearCase{EnumTerrain::Stone, false, EnumClimate::Prairie, 1, true},
                      AppearCase{EnumTerrain::Stone, false, EnumClimate::Prairie, 9, true},
                      AppearCase{EnumTerrain::Stone, false, EnumClimate::Prairie, 10, false},
                      AppearCase{EnumTerrain::Stone, false, EnumClimate::Prairie, 0, false},
                      AppearCase{EnumTerrain::Stone, false, EnumClimate::Cold, 2, false},
                      AppearCase{EnumTerrain::Desert, false, EnumClimate::Desert, 1, true},
                      AppearCase{EnumTerrain::Desert, false, EnumClimate::Desert, 2, false},
                      AppearCase{EnumTerrain::Stone, true, EnumClimate::Cold, 5, true},
                      AppearCase{EnumTerrain::Stone, true, EnumClimate::Desert, 5, true},
                      AppearCase{EnumTerrain::Stone, true, EnumClimate::Prairie, 5, true},
                      AppearCase{EnumTerrain::Stone, true, EnumClimate::Desert, 10, false}));

// --- CheckClimate

class ClimateTest : public TileTest {
protected:
    // Runs CheckClimate n times on a tile, clearing what it placed; returns how often it placed kind.
    int placed(Tile& t, EnumTerrain kind, int n = 200) {
        // The tile has to be cleared after a hit. Terrain left standing would be counted again on
        // each later turn, whether or not CheckClimate had placed anything.
        int count = 0;
        for (int i = 0; i < n; ++i) {
            t.CheckClimate();
            if (t.SlotObjectTerrain) {
                EXPECT_EQ(t.SlotObjectTerrain->ThisEnumTerrain, kind);
                ++count;
                t.RemoveTerrain();
            }
        }
        return count;
    }

    // Over a run of seeds, CheckClimate places kind exactly when its draw from {0, 1} is 0.
    void placesOnDrawZero(Tile& t, EnumTerrain kind) {
        // The seed is set twice: once to peek at the first draw, once to let CheckClimate make
        // that same draw. This ties the result to the first number drawn from {0, 1}, so an extra
        // draw ahead of it or a different range would show up here.
        int hits = 0;
        for (int seed = 1; seed <= 20; ++seed) {
            pf::Random::Seed(static_cast<std::uint64_t>(seed));
            const bool zero = pf::Random::Range(0, 2) == 0;
            pf::Random::Seed(static_cast<std::uint64_t>(seed));
            t.CheckClimate();
            EXPECT_EQ(static_cast<bool>(t.SlotObjectTerrain), zero) << "seed " << seed;
            if (!t.SlotObjectTerrain) continue;
            EXPECT_EQ(t.SlotObjectTerrain->ThisEnumTerrain, kind);
            ++hits;
            t.RemoveTerrain();
        }
        // Had none of the 20 seeds drawn 0, the check of the kind above would never have run.
        EXPECT_GT(hits, 0);
    }
};

TEST_F(ClimateTest, ColdLandGrowsColdGroundAboutHalfTheTime) {
    Tile& t = land(4, 4, 1, EnumClimate::Cold, 3);
    const int n = placed(t, EnumTerrain::Cold);
    // At an even chance 200 tries give about 100 hits with a standard deviation of about 7, so
    // limits of 70 and 130 lie some four deviations out. They catch a wrong chance without failing
    // on ordinary luck.
    EXPECT_GT(n, 70);
    EXPECT_LT(n, 130);
    placesOnDrawZero(t, EnumTerrain::Cold);
}

// (4, 4) has land on all sides in this block, while (2, 4) borders the sea at x = 1.
TEST_F(ClimateTest, DesertGroundOnlyInlandAtAltitudeOne) {
    for (int x = 2; x <= 6; ++x)
        for (int z = 2; z <= 6; ++z)
            land(x, z, 1, EnumClimate::Desert, 1);
    const int inland = placed(at(4, 4), EnumTerrain::Desert);
    EXPECT_GT(inland, 70);
    EXPECT_LT(inland, 130);
    placesOnDrawZero(at(4, 4), EnumTerrain::Desert);
    EXPECT_EQ(placed(at(2, 4), EnumTerrain::Desert), 0) << "coast";
    // Only the altitude is changed, so the tile is still inland desert and the height alone stops
    // the growth.
    at(4, 4).intAltitude = 2;
    EXPECT_EQ(placed(at(4, 4), EnumTerrain::Desert), 0) << "altitude 2";
}

struct NoDrawCase {
    EnumClimate climate;
    int altitude;
};

class ClimateNoDrawTest : public ClimateTest, public ::testing::WithParamInterface<NoDrawCase> {};

// If CheckClimate took even one number, the second nextDraw() would be one place further on in the
// sequence. Desert at altitude 2 shows that the altitude is tested before the draw, not after it.
TEST_P(ClimateNoDrawTest, OtherLandDrawsNoNumberAndPlacesNothing) {
    const NoDrawCase c = GetParam();
    Tile& t = land(4, 4, 1, c.climate, c.altitude);
    pf::Random::Seed(11);
    const int expected = nextDraw();
    pf::Random::Seed(11);
    t.CheckClimate();
    EXPECT_EQ(nextDraw(), expected);
    EXPECT_FALSE(t.SlotObjectTerrain);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClimateNoDrawTest,
                         ::testing::Values(NoDrawCase{EnumClimate::Prairie, 1},
                                           NoDrawCase{EnumClimate::Ocean, 0},
                                           NoDrawCase{EnumClimate::Desert, 2}));

// --- ChangeAltitude

class ChangeAltitudeTest : public TileTest {};

// The loop value is also the z of the cell, so the two rounds use separate tiles, (4, 1) and (4,
// 3). On prairie growing terrain takes no draw either, so an untouched generator covers the whole
// call.
TEST_F(ChangeAltitudeTest, OneAndThreeBecomeTwoWithoutADraw) {
    for (int from : {1, 3}) {
        Tile& t = land(4, from, 1, EnumClimate::Prairie, from);
        pf::Random::Seed(5);
        const int expected = nextDraw();
        pf::Random::Seed(5);
        t.ChangeAltitude();
        EXPECT_EQ(t.intAltitude, 2) << from;
        EXPECT_EQ(nextDraw(), expected) << from;
        EXPECT_FLOAT_EQ(t.ThisTransform->position().y, 2 * 1.6666666f)
            << "the tile stands on its new surface";
    }
}

TEST_F(ChangeAltitudeTest, OtherAltitudesStepOneUpOrDownWithEqualChance) {
    for (int from : {2, 4}) {
        Tile& t = land(4, from, 1, EnumClimate::Prairie, from);
        std::multiset<int> seen;
        for (int i = 0; i < 200; ++i) {
            // Put back on each turn; otherwise the altitude would wander off and the later steps
            // would no longer start from the same value.
            t.intAltitude = from;
            t.ChangeAltitude();
            seen.insert(t.intAltitude);
        }
        // The two counts must add up to all 200 turns, so no step of zero or of more than one may
        // occur.
        EXPECT_EQ(seen.count(from - 1) + seen.count(from + 1), 200u) << from;
        EXPECT_GT(seen.count(from + 1), 70u) << from;
        EXPECT_GT(seen.count(from - 1), 70u) << from;
    }
}

TEST_F(ChangeAltitudeTest, ClearsTheTileInOrderAndASettledVillageIsLost) {
    Tile& t = land(4, 4, 1, EnumClimate::Prairie, 1);
    ColliderCheck& village = put(t, "Village");
    // Refs are kept because they turn false when their object is destroyed; a plain reference
    // would be left dangling.
    pf::Ref<pf::Node> villageNode = village.ThisTransform;
    ColliderCheck& cloud = weather(t);
    pf::Ref<pf::Node> cloudNode = cloud.ThisTransform;
    ColliderCheck& bison = animal(t);
    pf::Ref<UnitAnimal> bisonUnit = bison.ThisUnitAnimal;
    // Marks the continent as settled. Losing the village then moves the flag from 1 to 2, which
    // keeps a lost village apart from one that never was.
    data->ArrayVillageFlag[1] = 1;
    // The village must be registered at this point, or finding the entry empty later would prove
    // nothing.
    ASSERT_TRUE(data->ArrayVillage[1]);

    t.ChangeAltitude();
    EXPECT_FALSE(t.SlotObjectTerrain);
    EXPECT_FALSE(t.SlotObjectWeather);
    EXPECT_FALSE(t.SlotObjectAnimal);
    EXPECT_FALSE(data->ArrayVillage[1]);
    EXPECT_EQ(data->ArrayVillageFlag[1], 2);
    EXPECT_TRUE(bisonUnit->ThisAnimator->GetBool("Death"));
    // The slots are already empty, but the nodes disappear only once a frame has run.
    run(0.1f);
    EXPECT_FALSE(villageNode);
    EXPECT_FALSE(cloudNode);
}

TEST_F(ChangeAltitudeTest, TheNewGroundGrowsItsClimateTerrain) {
    Tile& t = land(4, 4, 1, EnumClimate::Cold, 1);
    int grown = 0;
    for (int i = 0; i < 40; ++i) {
        // From altitude 1 the tile goes to 2 without a draw. The change also clears what grew the
        // turn before, so each turn is a fresh even chance; 40 equal results in a row are
        // practically impossible.
        t.intAltitude = 1;
        t.ChangeAltitude();
        if (t.SlotObjectTerrain) {
            EXPECT_EQ(t.SlotObjectTerrain->ThisEnumTerrain, EnumTerrain::Cold);
            ++grown;
        }
    }
    EXPECT_GT(grown, 0) << "cold ground comes back on some of the raised tiles";
    EXPECT_LT(grown, 40);
}

// Counterpart to the settled village: the entry is emptied here too, but a flag of 0 stays 0 and
// does not become 2.
TEST_F(ChangeAltitudeTest, AVillageOfAContinentNeverSettledKeepsFlagZero) {
    Tile& t = land(4, 4, 2, EnumClimate::Prairie, 1);
    put(t, "Village");
    t.ChangeAltitude();
    EXPECT_EQ(data->ArrayVillageFlag[2], 0);
    EXPECT_FALSE(data->ArrayVillage[2]);
}

// Altitudes 1 and 3 are used because both go to 2 for certain, so the outcome does not hang on
// chance. The avatar stands on one tile of continent 1; the other two tiles separate "same
// continent" from "same tile".
TEST_F(ChangeAltitudeTest, ShakesAndRingsOnlyOnTheAvatarsContinentAndLiftsTheAvatar) {
    Tile& far = land(7, 7, 2, EnumClimate::Prairie, 1);
    Tile& here = land(4, 4, 1, EnumClimate::Prairie, 1);
    Tile& near = land(4, 5, 1, EnumClimate::Prairie, 3);
    stand(here);

    far.ChangeAltitude();
    run(0.02f);
    EXPECT_EQ(audio->AudioSmall->playCount(), 0);
    EXPECT_EQ(rootsNamed(engine, "EffectVillageDamage"), 0);

    near.ChangeAltitude();
    run(0.03f);
    EXPECT_EQ(audio->AudioSmall->playCount(), 1) << "damage sound on the small source";
    EXPECT_EQ(audio->ThisAudioSource->playCount(), 0);
    EXPECT_EQ(rootsNamed(engine, "EffectVillageDamage"), 1);
    EXPECT_LT(camera->TransformAxis->localScale().x, 1.0f) << "the view shrinks";
    float smallest = camera->TransformAxis->localScale().x;
    // Sampled every 5 ms for 0.15 s, because the lowest point lasts only a moment and coarser
    // frames could step over it.
    for (int i = 0; i < 30; ++i) {
        engine.RunFor(0.005f, 0.005f);
        smallest = std::min(smallest, camera->TransformAxis->localScale().x);
    }
    EXPECT_NEAR(smallest, 0.7f, 0.02f) << "down to 0.7 before it comes back";
    run(0.15f);
    EXPECT_FLOAT_EQ(camera->TransformAxis->localScale().x, 1.0f) << "and comes back";
    EXPECT_FLOAT_EQ(avatar->node().position().y, 0.0f) << "the avatar stood on another tile";

    // The avatar's own tile goes from 1 to 2, so the avatar must rise with it to a y of about 3.33
    // or it would be left inside the ground.
    here.ChangeAltitude();
    EXPECT_FLOAT_EQ(avatar->node().position().y, 2 * 1.6666666f);
}

// --- Removal

TEST_F(TileTest, ADeadAnimalsBodyStaysThreeSecondsWhileItsTileIsFreeAtOnce) {
    Tile& t = land(4, 4);
    put(t, "Grass");
    ColliderCheck& bison = animal(t);
    // The parts are watched one by one because they do not end together: the unit is switched off
    // at once, the check goes within the next frames and the body stays longest.
    pf::Ref<ColliderCheck> check = bison;
    pf::Ref<pf::Node> body = bison.ThisTransform;
    pf::Ref<UnitAnimal> unit = bison.ThisUnitAnimal;
    pf::Ref<pf::Animator> animator = unit->ThisAnimator;

    t.RemoveUnitAnimal();
    EXPECT_FALSE(t.SlotObjectAnimal);
    EXPECT_TRUE(animator->GetBool("Death"));
    EXPECT_FALSE(unit->enabled) << "takes no further turns";
    EXPECT_TRUE(t.CheckPutAnimal()) << "a new animal may come at once";
    // The slot takes the new bison while the old body is still lying there, so one tile can show
    // two animals for a while.
    ColliderCheck& next = animal(t);
    EXPECT_EQ(t.SlotObjectAnimal.get(), &next);

    run(0.1f);
    EXPECT_FALSE(check) << "can no longer be touched";
    EXPECT_TRUE(body);
    // The times add up to 2.9 s here, with the body still present, and to 3.1 s after the next
    // run, when it must be gone. The two checks bracket the three seconds.
    run(2.8f);
    EXPECT_TRUE(body);
    run(0.2f);
    EXPECT_FALSE(body);
}

TEST_F(TileTest, RemovingTerrainRecoloursTheTileForItsAltitude) {
    // Two clearly different colours are set first, so that a repaint can be told from a colour
    // that was never touched.
    map->ColorLand = {0.1f, 0.2f, 0.3f, 1.0f};
    map->ColorForestSnow = {0.9f, 0.9f, 0.9f, 1.0f};
    Tile& t = land(4, 4, 1, EnumClimate::Cold, 1);
    pf::Ref<pf::Node> forest = put(t, "Forest").ThisTransform;
    // Confirms that the forest did colour the tile's face; without this, finding the land colour
    // afterwards would not prove that the removal repainted it.
    ASSERT_EQ(map->meshWorld()->colors()[t.intFace], map->ColorForestSnow);
    t.RemoveTerrain();
    EXPECT_EQ(map->meshWorld()->colors()[t.intFace], map->ColorLand);
    EXPECT_FALSE(t.SlotObjectTerrain);
    run(0.02f);
    EXPECT_FALSE(forest);
}

TEST_F(TileTest, RemovalsOfEmptySlotsChangeNothing) {
    Tile& t = land(4, 4);
    const glm::vec4 colour = map->meshWorld()->colors()[t.intFace];
    t.RemoveTerrain();
    t.RemoveUnitAnimal();
    t.RemoveUnitWeather();
    EXPECT_EQ(map->meshWorld()->colors()[t.intFace], colour);
    // Removing a village can change its continent's flag, so an empty terrain slot must leave the
    // flags of all continents at 0.
    EXPECT_EQ(data->ArrayVillageFlag, std::vector<int>(kContinents, 0));
}

TEST_F(TileTest, RemovingWeatherDestroysItsNodeAtTheEndOfTheFrame) {
    Tile& t = land(4, 4);
    pf::Ref<pf::Node> cloud = weather(t).ThisTransform;
    t.RemoveUnitWeather();
    EXPECT_FALSE(t.SlotObjectWeather);
    run(0.02f);
    EXPECT_FALSE(cloud);
}

// --- PutObjectInTile

TEST_F(TileTest, PuttingAnObjectCarriesTheActorOntoTheTileAndHidesTheConfirmButton) {
    Tile& t = land(4, 4);
    ColliderCheck& person = people(t);
    // Set three units away on the -X side, so the person has a way to cover and a definite
    // direction to turn to: a yaw of 90 degrees faces +X.
    person.ThisTransform->SetPosition(t.ThisTransform->position() + glm::vec3(-3.0f, 0.0f, 0.0f));

    ColliderCheck* placed = t.PutObjectInTile("Weather", person);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(t.SlotObjectWeather.get(), placed);
    EXPECT_TRUE(person.Tween強制移動);
    EXPECT_FALSE(manager->ButtonCheck->node().activeSelf());

    run(0.3f);
    EXPECT_NEAR(pf::EulerAngles(person.ThisTransform->localRotation()).y, 90.0f, 0.5f) << "faces +X";
    // After 2.3 s in total the move is over and the person is in its action, unlike the avatar
    // after a drift, which ends in none.
    run(2.0f);
    EXPECT_FALSE(person.Tween強制移動);
    EXPECT_TRUE(person.ThisUnitPeople->ThisAnimator->GetBool("Action"));
}

// --- Overhead anchor

TEST_F(TileTest, TheOverheadAnchorIsMadeOnFirstUseAndThenKept) {
    Tile& t = land(4, 4);
    EXPECT_EQ(t.ThisTransform->Find("Pos頭上"), nullptr) << "a fresh tile carries no anchor";
    pf::Node& anchor = t.OverheadAnchor();
    EXPECT_EQ(&anchor, t.Pos頭上.get());
    EXPECT_EQ(anchor.parent(), t.ThisTransform.get());
    EXPECT_EQ(anchor.name(), "Pos頭上");
    EXPECT_EQ(anchor.localPosition(), glm::vec3(0.0f, Tile::kOverheadHeight, 0.0f));
    // A second call must hand back the same node. The child count below confirms that no second
    // anchor was made beside it.
    EXPECT_EQ(&t.OverheadAnchor(), &anchor);
    EXPECT_EQ(t.ThisTransform->childCount(), 1u);
}
