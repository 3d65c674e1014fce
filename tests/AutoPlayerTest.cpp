#include "SmallWorld.h"

#include "app/AutoPlayer.h"

#include <gtest/gtest.h>

#include <vector>

// Continent 1 is the block x 1..6, z 1..6 with its village at (1, 4) on the
// west coast; a bay of sea cuts (1, 5) out of it.
class AutoPlayerWeatherTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        for (int x = 1; x <= 6; ++x)
            for (int z = 1; z <= 6; ++z)
                if (x != 1 || z != 5) land(x, z);
    }
    Tile& village() { return at(1, 4); }
};

TEST_F(AutoPlayerWeatherTest, DriftReachesTheVillageOnlyAlongItsLineOfLand) {
    struct Case {
        int x, z;
        EnumMove drift;
        bool reaches;
    } cases[] = {
        {1, 1, EnumMove::Up, true},      // straight at it
        {1, 2, EnumMove::Down, true},    // away from it, but it turns back at the coast
        {6, 4, EnumMove::Left, true},    // along the row from the far coast
        {6, 4, EnumMove::Up, false},     // a column that does not hold it
        {1, 6, EnumMove::Down, false},   // the bay ends its line before the village
        {1, 4, EnumMove::Nothing, true}, // standing on it
        {2, 2, EnumMove::Nothing, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoPlayer::DriftReaches(*map, at(c.x, c.z), c.drift, village()), c.reaches)
            << "weather on (" << c.x << ", " << c.z << ")";
}

TEST_F(AutoPlayerWeatherTest, SafeDriftsTurnWeatherAcrossItsLineWhereTheAvatarCanStandBehindIt) {
    struct Case {
        int x, z;
        EnumMove drift;
        std::vector<EnumMove> safe;
    } cases[] = {
        // Right would need the avatar in the sea at (0, 1).
        {1, 1, EnumMove::Up, {EnumMove::Left}},
        {3, 4, EnumMove::Left, {EnumMove::Up, EnumMove::Down}},
        {6, 4, EnumMove::Left, {EnumMove::Up, EnumMove::Down}},
        // Already off the village's lines.
        {5, 2, EnumMove::Right, {}},
        // On the village itself: off the tile first, either way across that has land behind.
        {1, 4, EnumMove::Down, {EnumMove::Left}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoPlayer::SafeDrifts(*map, at(c.x, c.z), c.drift, village()), c.safe)
            << "weather on (" << c.x << ", " << c.z << ")";
}

// Continent 1 as x 1..6, z 1..6 of bare land, with desert ground laid by hand.
class AutoPlayerSummonTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        for (int x = 1; x <= 6; ++x)
            for (int z = 1; z <= 6; ++z)
                land(x, z, 1, EnumClimate::Desert);
    }
    void desert(int x, int z) { put(at(x, z), "Desert"); }
};

TEST_F(AutoPlayerSummonTest, OpenestTileIsTheOneWithTheMostOpenGroundAroundIt) {
    // Desert ground over the two eastern columns, but for (6, 6).
    for (int x = 5; x <= 6; ++x)
        for (int z = 1; z <= 6; ++z)
            if (x != 6 || z != 6) desert(x, z);
    // Open ground four columns wide: from x 2 (or 3) and z 3 (or 4) the
    // whole 5 × 5 but one column is open; the first in the list wins a tie.
    const Tile* best = AutoPlayer::OpenestTile(*map, 1);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->int座標X, 2);
    EXPECT_EQ(best->int座標Z, 3);
    EXPECT_FALSE(best->SlotObjectTerrain);
}

TEST_F(AutoPlayerSummonTest, OpenestTileIsNeverDesertGroundAndNoneWhenAllIsDesert) {
    for (int x = 1; x <= 6; ++x)
        for (int z = 1; z <= 6; ++z)
            if (x != 1 || z != 1) desert(x, z);
    EXPECT_EQ(AutoPlayer::OpenestTile(*map, 1), &at(1, 1));
    desert(1, 1);
    EXPECT_EQ(AutoPlayer::OpenestTile(*map, 1), nullptr);
}
