/*
 * Tests how weather units behave on a small grid: drifting, turning back, gaining and losing
 * strength, changing terrain, hitting villages, scaring animals and merging. The fixture lays a
 * strip of land whose climate a parameterised suite can override, then places units on it with
 * helpers. Tests of drifting make the unit's timer run out and step frames, so the whole chain of
 * moving, meeting, climbing and acting runs. Tests of a single rule call the unit or the tile
 * directly, and time passes only if they then run the engine. Results are read back from both
 * sides of the link between unit and tile, and from nodes, sounds and texts.
 */
#include "SmallWorld.h"

#include "platform/core/Rotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

// A strip of continent 1 along column 4, from (4, 2) to (4, 7), in the sea.
// Stone is what weather passes over without acting, so most tiles hold it.
class UnitWeatherTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        for (int z = 2; z <= 7; ++z)
            land(4, z, 1, climate());
    }
    // SetUp calls this, not a constructor, so the override in a derived suite is reached and the
    // strip is laid in the climate of the current parameter.
    virtual EnumClimate climate() const { return EnumClimate::Prairie; }

    // Lays land only where there is still sea. A tile that is already land keeps its continent,
    // climate and altitude, so a test may set the altitude first and call this afterwards.
    Tile& stone(int x, int z) {
        Tile& t = at(x, z);
        if (t.SlotEnumClimate == EnumClimate::Ocean) land(x, z, 1, climate());
        put(t, "Stone");
        return t;
    }

    // Up leads toward higher z, so by default a unit at (4, 3) heads for (4, 4).
    ColliderCheck& cloud(Tile& t, EnumWeather kind, EnumMove direction = EnumMove::Up) {
        ColliderCheck& c = weather(t, kind);
        c.SlotEnumMoveDirection = direction;
        return c;
    }

    static EnumWeather kindOf(const ColliderCheck& c) { return c.ThisUnitWeather->SlotEnumWeather; }
    // Bare land has no terrain object at all; reading it as Nothing lets the tables name it like
    // any other result.
    static EnumTerrain terrainOf(const Tile& t) {
        return t.SlotObjectTerrain ? t.SlotObjectTerrain->ThisEnumTerrain : EnumTerrain::Nothing;
    }

    // Lets the unit's timer run out at the next frame.
    static void due(ColliderCheck& c) {
        // Sets the count equal to the interval, which is not yet enough to drift. The next frame
        // has to add some time to push it past, so a frame must run after this call.
        UnitWeather& w = *c.ThisUnitWeather;
        w.floatTimeCount = w.floatTimeCheck;
    }

    // A quarter of a second has an exact binary value, so four frames add up to exactly 1.0 and
    // the boundary of a timer can be tested without rounding.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(0.25f);
    }

    // A node already marked for destruction counts as gone, even if it can still be found by name.
    bool effectShown(const std::string& name) const {
        const pf::Node* n = engine.Find(name);
        return n && !n->pendingDestroy();
    }

    // The way a node faces, in degrees from +Z toward +X, 0 up to 360.
    static float yaw(const pf::Node& n) {
        // With x as the first argument, +Z gives 0 and +X gives 90 degrees.
        const glm::vec3 f = pf::Forward(n.localRotation());
        const float degrees = glm::degrees(std::atan2(f.x, f.z));
        // atan2 gives -90 for a node facing left, which becomes 270. Values just under zero, such
        // as -0.1, stay as they are; otherwise they would turn into 359.9 and miss a comparison
        // with 0.
        return degrees < -0.25f ? degrees + 360.0f : degrees;
    }

    bool heard(pf::AudioSource& source, const std::string& clip) {
        for (const pf::PlayRequest& r : source.TakeQueued())
            if (r.clip.name == clip) return true;
        return false;
    }
};

// --- Drifting

TEST_F(UnitWeatherTest, DriftsOneTileAlongItsDirectionOnceTheCountIsPastTheInterval) {
    Tile& from = stone(4, 3);
    Tile& to = stone(4, 4);
    ColliderCheck& wind = cloud(from, EnumWeather::Wind);
    UnitWeather& unit = *wind.ThisUnitWeather;
    unit.floatTimeCount = 0.0f;
    unit.floatTimeCheck = 1.0f;
    frames(4); // exactly 1.0: not yet
    EXPECT_EQ(wind.ThisTile.get(), &from);
    // The fifth frame brings the count to 1.25, past the interval of 1.0.
    frames(1);
    EXPECT_EQ(wind.ThisTile.get(), &to);
    EXPECT_EQ(to.SlotObjectWeather.get(), &wind);
    EXPECT_FALSE(from.SlotObjectWeather);
    EXPECT_EQ(kindOf(wind), EnumWeather::Wind) << "nothing to act on, no land to climb";
    // The test had set the interval to 1.0, so a value from 3 to 5 shows that drifting draws a new
    // one.
    EXPECT_GE(unit.floatTimeCheck, 3.0f);
    EXPECT_LE(unit.floatTimeCheck, 5.0f);

    // The tile links change within the frame of the drift, while the node glides after them and
    // needs this time to arrive.
    run(1.1f);
    EXPECT_NEAR(wind.ThisTransform->position().x, to.ThisTransform->position().x, 1e-3f);
    EXPECT_NEAR(wind.ThisTransform->position().z, to.ThisTransform->position().z, 1e-3f);

    // Thirty drifts, with the interval sorted into tenths of a second: 3.0 to 5.0 gives 30 to 50.
    // More than five different values show that it varies. The unit reaches the coast and turns
    // during the loop, which does not matter, as only the interval is checked.
    std::set<int> tenths;
    for (int i = 0; i < 30; ++i) {
        due(wind);
        frames(1);
        ASSERT_GE(unit.floatTimeCheck, 3.0f);
        ASSERT_LE(unit.floatTimeCheck, 5.0f);
        tenths.insert(static_cast<int>(unit.floatTimeCheck * 10.0f));
    }
    EXPECT_GT(tenths.size(), 5u);
}

TEST_F(UnitWeatherTest, WhileTheAvatarHoldsItTheWeatherNeverDrifts) {
    stone(4, 4);
    ColliderCheck& wind = cloud(stone(4, 3), EnumWeather::Wind);
    wind.bool選択中 = true;
    // Twenty seconds would be forty intervals of this length. The count must still be 0 at the
    // end, so holding the unit stops the timer itself, and no drift is stored up for the moment of
    // release.
    wind.ThisUnitWeather->floatTimeCheck = 0.5f;
    run(20.0f);
    EXPECT_EQ(wind.ThisTile.get(), &at(4, 3));
    EXPECT_EQ(wind.ThisUnitWeather->floatTimeCount, 0.0f);
}

struct CoastCase {
    EnumClimate climate;
    EnumWeather before;
    EnumWeather after;
};

class CoastTest : public UnitWeatherTest, public ::testing::WithParamInterface<CoastCase> {
protected:
    EnumClimate climate() const override { return GetParam().climate; }
};

// The first timeout spends the turn on the coast: the unit stays on its tile, changes kind and
// reverses. Only the second timeout moves it, now away from the sea.
TEST_P(CoastTest, FacingTheSeaItStaysGainsStrengthAndTurnsBack) {
    const CoastCase c = GetParam();
    stone(4, 6);
    ColliderCheck& unit = cloud(stone(4, 7), c.before); // (4, 8) is sea
    due(unit);
    // Direction and kind are set by the timeout, but the node turns gradually, so the run is long
    // enough for it to face 180 degrees.
    run(0.6f);
    EXPECT_EQ(unit.ThisTile.get(), &at(4, 7));
    EXPECT_EQ(kindOf(unit), c.after);
    EXPECT_EQ(unit.SlotEnumMoveDirection, EnumMove::Down);
    EXPECT_NEAR(yaw(*unit.ThisTransform), 180.0f, 0.5f);

    due(unit);
    run(0.1f);
    EXPECT_EQ(unit.ThisTile.get(), &at(4, 6));
}

// Cold climate has no rain step, so wind becomes a storm at once. Desert stops growth at rain, yet
// a storm that is already there is not cut down to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoastTest,
    ::testing::Values(CoastCase{EnumClimate::Prairie, EnumWeather::Wind, EnumWeather::Rain},
                      CoastCase{EnumClimate::Cold, EnumWeather::Wind, EnumWeather::ThunderStorm},
                      CoastCase{EnumClimate::Prairie, EnumWeather::Rain, EnumWeather::ThunderStorm},
                      CoastCase{EnumClimate::Desert, EnumWeather::Rain, EnumWeather::Rain},
                      CoastCase{EnumClimate::Desert, EnumWeather::ThunderStorm, EnumWeather::ThunderStorm}));

TEST_F(UnitWeatherTest, AnotherContinentOrTheGridsEdgeTurnsItBackWithoutStrength) {
    // (4, 8) belongs to continent 2; (4, 9) is the last row.
    put(land(4, 8, 2), "Stone");
    ColliderCheck& border = cloud(stone(4, 7), EnumWeather::Wind);
    // Row 9 is sea until stone() lays land there, so this unit faces the end of the grid and not a
    // coast.
    Tile& edge = stone(6, 9);
    ColliderCheck& rim = cloud(edge, EnumWeather::Wind);
    due(border);
    due(rim);
    run(0.1f);
    EXPECT_EQ(border.ThisTile.get(), &at(4, 7));
    EXPECT_EQ(rim.ThisTile.get(), &edge);
    // On prairie a coast would have made rain of this wind, so an unchanged kind shows that these
    // borders give no strength.
    EXPECT_EQ(kindOf(border), EnumWeather::Wind);
    EXPECT_EQ(kindOf(rim), EnumWeather::Wind);
    EXPECT_EQ(border.SlotEnumMoveDirection, EnumMove::Down);
    EXPECT_EQ(rim.SlotEnumMoveDirection, EnumMove::Down);
}

TEST_F(UnitWeatherTest, RisingOntoHigherLandStrengthensOnlyWhenItDoesNotAct) {
    // Has to be set before the unit drifts, since the climb is judged by the altitudes of the
    // tiles it leaves and enters.
    at(4, 4).intAltitude = 2;
    stone(4, 4);
    ColliderCheck& climbing = cloud(stone(4, 3), EnumWeather::Wind);
    due(climbing);
    run(0.1f);
    EXPECT_EQ(climbing.ThisTile.get(), &at(4, 4));
    EXPECT_EQ(kindOf(climbing), EnumWeather::Rain);

    // Going down keeps it as it is.
    stone(4, 5);
    // The direction is still Up, so this second drift goes from altitude 2 down to the lower tile
    // at (4, 5).
    due(climbing);
    run(0.1f);
    EXPECT_EQ(climbing.ThisTile.get(), &at(4, 5));
    EXPECT_EQ(kindOf(climbing), EnumWeather::Rain);

    // Acting on the higher tile (wind makes stone of bare prairie) takes the place of gaining strength.
    land(6, 5, 1, EnumClimate::Prairie, 2);
    // Enters bare prairie at altitude 2 from below. Had it both acted and climbed, it would have
    // ended as rain.
    ColliderCheck& maker = cloud(stone(6, 4), EnumWeather::Wind);
    due(maker);
    run(0.1f);
    EXPECT_EQ(terrainOf(at(6, 5)), EnumTerrain::Stone);
    EXPECT_EQ(kindOf(maker), EnumWeather::Wind);
}

// --- Strength

struct ShiftCase {
    // Passed to ShiftWeather as it stands. Matching is case-sensitive: "up" changes nothing.
    const char* word;
    EnumClimate climate;
    EnumWeather before;
    EnumWeather after;
    // Whether the effect appears. It needs a real gain: "UP" on a unit already at its limit shows
    // none, and neither does weakening.
    bool effect;
};

class ShiftTest : public UnitWeatherTest, public ::testing::WithParamInterface<ShiftCase> {
protected:
    EnumClimate climate() const override { return GetParam().climate; }
};

TEST_P(ShiftTest, OneStepByClimateWithTheEffectOnlyWhenGrowing) {
    const ShiftCase c = GetParam();
    ColliderCheck& unit = cloud(stone(4, 4), c.before);
    // Proves that placing the unit left no effect behind, so one seen later must come from the
    // shift.
    run(0.1f);
    ASSERT_FALSE(effectShown("EffectWeather"));
    unit.ThisUnitWeather->ShiftWeather(c.word);
    EXPECT_EQ(kindOf(unit), c.after);
    // The visible node is named after the kind, so this checks that the model was swapped along
    // with the value.
    EXPECT_EQ(unit.ThisUnitWeather->SlotTransformWeather->name(), pf::EnumName(c.after));
    run(0.1f);
    EXPECT_EQ(effectShown("EffectWeather"), c.effect);
}

// In cold climate both directions skip rain: wind goes up to storm and storm down to wind, while a
// unit that is rain anyway goes to either end. In desert, "UP" stops at rain, but "DOWN" still
// takes a storm to rain.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftTest,
    ::testing::Values(
        ShiftCase{"UP", EnumClimate::Cold, EnumWeather::Wind, EnumWeather::ThunderStorm, true},
        ShiftCase{"UP", EnumClimate::Desert, EnumWeather::Wind, EnumWeather::Rain, true},
        ShiftCase{"UP", EnumClimate::Desert, EnumWeather::Rain, EnumWeather::Rain, false},
        ShiftCase{"UP", EnumClimate::Cold, EnumWeather::Rain, EnumWeather::ThunderStorm, true},
        ShiftCase{"UP", EnumClimate::Prairie, EnumWeather::ThunderStorm, EnumWeather::ThunderStorm, false},
        ShiftCase{"DOWN", EnumClimate::Cold, EnumWeather::ThunderStorm, EnumWeather::Wind, false},
        ShiftCase{"DOWN", EnumClimate::Desert, EnumWeather::ThunderStorm, EnumWeather::Rain, false},
        ShiftCase{"DOWN", EnumClimate::Cold, EnumWeather::Rain, EnumWeather::Wind, false},
        ShiftCase{"DOWN", EnumClimate::Prairie, EnumWeather::Wind, EnumWeather::Wind, false},
        ShiftCase{"up", EnumClimate::Prairie, EnumWeather::Wind, EnumWeather::Wind, false}));

// --- Acting on the tile entered

struct ActCase {
    EnumClimate climate;
    int altitude;
    const char* before; // nullptr: bare
    EnumWeather weather;
    EnumTerrain after;
    // The return value of CheckActionWeather. In this table it is false exactly where the terrain
    // stays as it was.
    bool acts;
};

class ActTest : public UnitWeatherTest, public ::testing::WithParamInterface<ActCase> {
protected:
    EnumClimate climate() const override { return GetParam().climate; }
};

// Calls the action directly, without a timer or a frame, so the unit neither drifts nor climbs and
// the outcome depends only on climate, altitude, terrain and kind.
TEST_P(ActTest, ClearsOrTransformsTerrainByTheTable) {
    const ActCase c = GetParam();
    Tile& t = at(4, 4);
    t.intAltitude = c.altitude;
    if (c.before) put(t, c.before);
    ColliderCheck& unit = cloud(t, c.weather);
    EXPECT_EQ(unit.ThisUnitWeather->CheckActionWeather(), c.acts);
    EXPECT_EQ(terrainOf(t), c.after);
}

// Some rows come in pairs around an altitude limit. Rain makes grass of bare prairie at 4 but not
// at 5, wind makes a clay layer of bare desert at 1 but not at 3, and wind grows a tree from grass
// at 2 but not at 4.
INSTANTIATE_TEST_SUITE_P(
    Rows, ActTest,
    ::testing::Values(
        // Made from bare land.
        ActCase{EnumClimate::Prairie, 1, nullptr, EnumWeather::Wind, EnumTerrain::Stone, true},
        ActCase{EnumClimate::Prairie, 4, nullptr, EnumWeather::Rain, EnumTerrain::Grass, true},
        ActCase{EnumClimate::Prairie, 5, nullptr, EnumWeather::Rain, EnumTerrain::Nothing, false},
        ActCase{EnumClimate::Desert, 2, nullptr, EnumWeather::Rain, EnumTerrain::Oasis, true},
        ActCase{EnumClimate::Desert, 1, nullptr, EnumWeather::Wind, EnumTerrain::ClayLayer, true},
        ActCase{EnumClimate::Desert, 3, nullptr, EnumWeather::Wind, EnumTerrain::Nothing, false},
        ActCase{EnumClimate::Cold, 6, nullptr, EnumWeather::Wind, EnumTerrain::Cold, true},
        ActCase{EnumClimate::Prairie, 1, nullptr, EnumWeather::ThunderStorm, EnumTerrain::Nothing, false},
        // Grown from what stands there.
        ActCase{EnumClimate::Prairie, 2, "Grass", EnumWeather::Wind, EnumTerrain::Tree, true},
        ActCase{EnumClimate::Prairie, 4, "Grass", EnumWeather::Wind, EnumTerrain::Grass, false},
        ActCase{EnumClimate::Prairie, 1, "Tree", EnumWeather::ThunderStorm, EnumTerrain::TreeDead, true},
        ActCase{EnumClimate::Desert, 1, "Oasis", EnumWeather::Rain, EnumTerrain::Wheat, true},
        ActCase{EnumClimate::Cold, 3, "Cold", EnumWeather::Wind, EnumTerrain::Forest, true},
        ActCase{EnumClimate::Cold, 3, "Forest", EnumWeather::ThunderStorm, EnumTerrain::Log, true},
        // Cleared.
        ActCase{EnumClimate::Prairie, 1, "Grass", EnumWeather::ThunderStorm, EnumTerrain::Nothing, true},
        ActCase{EnumClimate::Prairie, 1, "TreeDead", EnumWeather::ThunderStorm, EnumTerrain::Nothing, true},
        ActCase{EnumClimate::Desert, 1, "Desert", EnumWeather::Rain, EnumTerrain::Nothing, true},
        ActCase{EnumClimate::Desert, 1, "Wheat", EnumWeather::Wind, EnumTerrain::Nothing, true},
        ActCase{EnumClimate::Cold, 1, "Cold", EnumWeather::ThunderStorm, EnumTerrain::Nothing, true},
        // Left alone.
        ActCase{EnumClimate::Prairie, 1, "Stone", EnumWeather::ThunderStorm, EnumTerrain::Stone, false},
        ActCase{EnumClimate::Desert, 1, "Desert", EnumWeather::Wind, EnumTerrain::Desert, false}));

TEST_F(UnitWeatherTest, ActingDipsTheCloudStrikesAndWeakensThreeSecondsLater) {
    // The strike is later looked up by this same name, so the check that it is absent at 1.25 s
    // relies on the lookup passing over the node kept under templates.
    effect->TransformEffectThunder = engine.CreateNode("EffectThunder", templates.get());
    Tile& t = at(4, 4);
    put(t, "Grass");
    ColliderCheck& storm = cloud(t, EnumWeather::ThunderStorm);
    pf::Node& cloudNode = *storm.ThisUnitWeather->SlotTransformWeather;
    ASSERT_TRUE(storm.ThisUnitWeather->CheckActionWeather());
    // The runs add up to a timeline from the action: at 1.25 s the cloud is at its lowest with no
    // strike yet, at 1.6 s the strike shows and the cloud is back, at 2.9 s it is still a storm,
    // and at 3.1 s it has weakened to rain.
    run(1.25f);
    EXPECT_NEAR(cloudNode.localPosition().y, -1.0f, 0.05f);
    EXPECT_FALSE(effectShown("EffectThunder"));
    run(0.35f);
    EXPECT_TRUE(effectShown("EffectThunder"));
    EXPECT_NEAR(cloudNode.localPosition().y, 0.0f, 1e-3f);
    run(1.3f);
    EXPECT_EQ(kindOf(storm), EnumWeather::ThunderStorm);
    run(0.2f);
    EXPECT_EQ(kindOf(storm), EnumWeather::Rain);
}

struct SpentCase {
    EnumClimate climate;
    EnumWeather before;
    EnumWeather after;
};

class SpentTest : public UnitWeatherTest, public ::testing::WithParamInterface<SpentCase> {
protected:
    EnumClimate climate() const override { return GetParam().climate; }
};

TEST_P(SpentTest, WeatherThatActedWeakensEvenWhileTheGameIsPaused) {
    const SpentCase c = GetParam();
    Tile& t = at(4, 4);
    // A village is something that weather of any kind here can act on, in each climate of the
    // table. Its growth of 1 lets it survive the hit.
    put(t, "Village").ThisControlVillage->float成長値 = 1.0f;
    ColliderCheck& unit = cloud(t, c.before);
    ASSERT_TRUE(unit.ThisUnitWeather->CheckActionWeather());
    // Stopped only after the action, so what runs during the pause is the wait of three seconds.
    // It must therefore count unscaled time.
    pf::Time::SetTimeScale(0.0f);
    run(3.1f);
    EXPECT_EQ(kindOf(unit), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpentTest,
    ::testing::Values(SpentCase{EnumClimate::Prairie, EnumWeather::ThunderStorm, EnumWeather::Rain},
                      SpentCase{EnumClimate::Cold, EnumWeather::ThunderStorm, EnumWeather::Wind},
                      SpentCase{EnumClimate::Desert, EnumWeather::Rain, EnumWeather::Wind},
                      SpentCase{EnumClimate::Prairie, EnumWeather::Wind, EnumWeather::Wind}));

TEST_F(UnitWeatherTest, AnAnimalWithNothingElseToChangeIsStartledOneTileAway) {
    // Opens all four neighbours to the animal; (3, 4) and (5, 4) would otherwise be sea.
    for (auto [x, z] : {std::pair{3, 4}, {5, 4}, {4, 3}, {4, 5}})
        stone(x, z);
    Tile& t = stone(4, 4);
    ColliderCheck& bison = animal(t);
    ColliderCheck& rain = cloud(t, EnumWeather::Rain);
    std::set<EnumMove> fled;
    // No frame runs inside the loop, so the rain never reaches its delayed weakening and stays the
    // same unit for all twenty frights.
    for (int i = 0; i < 20; ++i) {
        // Back under the rain for another fright.
        bison.ThisTile->SlotObjectAnimal = nullptr;
        // Tile and animal refer to each other, so the old tile's slot is cleared and both ends of
        // the new link are set. Leaving one out would put the animal on two tiles, or on a tile
        // that does not know it.
        bison.ThisTile = t;
        t.SlotObjectAnimal = bison;
        ASSERT_TRUE(rain.ThisUnitWeather->CheckActionWeather());
        ASSERT_NE(bison.ThisTile.get(), &t);
        // The direction stored in the animal must lead from the rainy tile to the one it fled to,
        // so facing and flight agree.
        EXPECT_EQ(bison.ThisTile.get(), t.TileDirection(bison.SlotEnumMoveDirection));
        fled.insert(bison.SlotEnumMoveDirection);
    }
    EXPECT_EQ(fled.size(), 4u);
    EXPECT_EQ(terrainOf(t), EnumTerrain::Stone);
}

TEST_F(UnitWeatherTest, StartlingCountsAsActingEvenWhenTheAnimalCannotMove) {
    Tile& island = land(7, 7);
    put(island, "Stone");
    ColliderCheck& bison = animal(island);
    ColliderCheck& wind = cloud(island, EnumWeather::Wind);
    // Nothing but the fright is left to count here, so true means that the attempt alone is
    // enough, whether or not the animal gets away.
    EXPECT_TRUE(wind.ThisUnitWeather->CheckActionWeather());
    EXPECT_EQ(bison.ThisTile.get(), &island);
}

TEST_F(UnitWeatherTest, AnAnimalOnTheTileCanBeWhatATransformationNeeds) {
    // No row of the shipped table needs an animal, so one is made to: rain on grass with a deer makes wheat.
    const size_t wheat = static_cast<size_t>(EnumTerrain::Wheat);
    // The arrays are indexed by the terrain that is made, and hold what it needs: here grass
    // before and a deer on the tile. The weather is not touched, as this row already asks for
    // rain.
    data->ArrayTerrainWeatherChange元[wheat] = EnumTerrain::Grass;
    data->ArrayTerrainWeatherChange元Animal[wheat] = EnumAnimal::Deer;
    // The row then applies on prairie tiles, so Ocean in this array sets no limit on the climate.
    data->ArrayTerrainClimate条件[wheat] = EnumClimate::Ocean;
    Tile& withDeer = at(4, 4);
    put(withDeer, "Grass");
    animal(withDeer, EnumAnimal::Deer);
    Tile& withBison = at(4, 6);
    put(withBison, "Grass");
    animal(withBison, EnumAnimal::Bison);
    EXPECT_TRUE(cloud(withDeer, EnumWeather::Rain).ThisUnitWeather->CheckActionWeather());
    EXPECT_EQ(terrainOf(withDeer), EnumTerrain::Wheat);
    // Also true, but for another reason than with the deer: the row fails for lack of its animal,
    // and the action falls through to startling the bison.
    EXPECT_TRUE(cloud(withBison, EnumWeather::Rain).ThisUnitWeather->CheckActionWeather());
    EXPECT_EQ(terrainOf(withBison), EnumTerrain::Grass) << "the bison is startled instead";
}

TEST_F(UnitWeatherTest, ARowThatNeedsNoAnimalAppliesWithAnAnimalThereToo) {
    // Wind on low grass grows a tree, whoever grazes on it.
    Tile& t = at(4, 4);
    t.intAltitude = 2;
    put(t, "Grass");
    animal(t, EnumAnimal::Bison);
    EXPECT_TRUE(cloud(t, EnumWeather::Wind).ThisUnitWeather->CheckActionWeather());
    EXPECT_EQ(terrainOf(t), EnumTerrain::Tree);
}

// --- Villages

class VillageHitTest : public UnitWeatherTest, public ::testing::WithParamInterface<bool> {};

// The damage and its effect happen in both cases. The message, the sound and the shaking view
// depend on where the avatar stands.
TEST_P(VillageHitTest, AnyWeatherHitsTheVillageAndWarnsOnlyTheAvatarsContinent) {
    const bool watching = GetParam();
    Tile& home = at(4, 4);
    // Grown enough to survive the hit: a village at 0 falls to it.
    put(home, "Village").ThisControlVillage->float成長値 = 1.0f;
    Tile& elsewhere = land(7, 7, 2);
    stand(watching ? at(4, 6) : elsewhere);
    pf::Node& axis = *camera->TransformAxis;
    ColliderCheck& wind = cloud(home, EnumWeather::Wind);
    ControlVillage& village = *home.SlotObjectTerrain->ThisControlVillage;
    // Set once more just before the hit, so the loss of 0.1 is measured from exactly 1.0.
    village.float成長値 = 1.0f;
    ASSERT_TRUE(wind.ThisUnitWeather->CheckActionWeather());
    EXPECT_EQ(terrainOf(home), EnumTerrain::Village) << "damaged, not cleared";
    EXPECT_NEAR(village.float成長値, 0.9f, 1e-6f);

    // The message is there as soon as the action returns, whereas effect, sound and shake follow
    // about a second and a half later.
    EXPECT_EQ(text->TextVillageText->text == "天候によるダメージ！\n軌道を変えましょう", watching);

    run(1.4f);
    EXPECT_FALSE(effectShown("EffectVillageDamage"));
    EXPECT_FALSE(heard(*audio->AudioSmall, "VillageDamage"));
    // The shake is brief and ends at scale 1 again, so a look at the end would miss it. Twelve
    // short frames cover 0.24 s, up to 1.64 s after the hit, and the smallest scale seen is kept.
    float least = 1.0f;
    for (int i = 0; i < 12; ++i) {
        engine.Frame(0.02f);
        least = std::min(least, axis.localScale().x);
    }
    EXPECT_TRUE(effectShown("EffectVillageDamage"));
    EXPECT_EQ(heard(*audio->AudioSmall, "VillageDamage"), watching);
    EXPECT_EQ(least < 0.9f, watching) << "the view shakes";
    EXPECT_NEAR(axis.localScale().x, 1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, VillageHitTest, ::testing::Bool());

// --- Meeting other weather

TEST_F(UnitWeatherTest, AbsorbingAnotherUnitStrengthensTheWholeContinentAndMovesIn) {
    Tile& from = stone(4, 3);
    Tile& to = stone(4, 4);
    ColliderCheck& wind = cloud(from, EnumWeather::Wind);
    ColliderCheck& rain = cloud(to, EnumWeather::Rain);
    // Without a direction it cannot drift, so a change of kind can only come from the merger
    // elsewhere on its continent.
    ColliderCheck& far = cloud(stone(4, 7), EnumWeather::Wind, EnumMove::Nothing);
    Tile& overseas = land(7, 7, 2);
    put(overseas, "Stone");
    ColliderCheck& abroad = cloud(overseas, EnumWeather::Wind, EnumMove::Nothing);
    // Taken before the merger, because the unit itself must not be touched once it is absorbed.
    // The reference reads as empty after the node is destroyed.
    pf::Ref<pf::Node> absorbed = rain.ThisTransform;
    due(wind);
    run(0.1f);
    EXPECT_FALSE(absorbed);
    EXPECT_EQ(wind.ThisTile.get(), &to);
    EXPECT_EQ(to.SlotObjectWeather.get(), &wind);
    // One step for the absorbing unit, the same as for the distant one: the kind it swallowed is
    // not added on top.
    EXPECT_EQ(kindOf(wind), EnumWeather::Rain);
    EXPECT_EQ(kindOf(far), EnumWeather::Rain);
    EXPECT_EQ(kindOf(abroad), EnumWeather::Wind);
}

// Fixes the order: strength is gained first, and the action on the entered tile uses the new kind.
// Rain by itself would leave this grass standing.
TEST_F(UnitWeatherTest, RainAbsorbingWindBecomesAStormAndClearsTheGrassItEnters) {
    Tile& to = at(4, 4);
    put(to, "Grass");
    ColliderCheck& rain = cloud(stone(4, 3), EnumWeather::Rain);
    cloud(to, EnumWeather::Wind);
    due(rain);
    run(0.1f);
    EXPECT_EQ(rain.ThisTile.get(), &to);
    EXPECT_EQ(terrainOf(to), EnumTerrain::Nothing) << "it came in as a storm, which clears grass";
}

TEST_F(UnitWeatherTest, TwoStormsMeetingMoveTheLandBetweenAndBothAreGone) {
    Tile& from = stone(4, 3);
    Tile& between = stone(4, 4);
    Tile& beyond = at(4, 5);
    put(beyond, "Grass"); // what a storm would clear
    animal(between);
    ColliderCheck& mover = cloud(from, EnumWeather::ThunderStorm);
    // The other storm is due in the same frame; once swallowed it must not drift on.
    ColliderCheck& met = cloud(between, EnumWeather::ThunderStorm);
    pf::Ref<pf::Node> moverNode = mover.ThisTransform;
    pf::Ref<pf::Node> metNode = met.ThisTransform;
    due(mover);
    // It faces the grass at (4, 5), so if it still took its turn after the meeting, that grass
    // would be cleared.
    due(met);
    // A single frame has to settle everything: both timers run out in it, and both nodes must be
    // gone by its end.
    engine.Frame(0.02f);
    EXPECT_EQ(between.intAltitude, 2);
    EXPECT_FALSE(between.SlotObjectTerrain);
    EXPECT_FALSE(between.SlotObjectAnimal);
    EXPECT_FALSE(between.SlotObjectWeather);
    EXPECT_FALSE(from.SlotObjectWeather);
    EXPECT_EQ(terrainOf(beyond), EnumTerrain::Grass) << "the swallowed storm took no turn";
    EXPECT_FALSE(moverNode);
    EXPECT_FALSE(metNode);
}

// --- Entering desert ground

struct DesertCase {
    EnumClimate climate;
    const char* ground;
    EnumWeather before;
    EnumWeather after;
};

class DesertEntryTest : public UnitWeatherTest, public ::testing::WithParamInterface<DesertCase> {
protected:
    EnumClimate climate() const override { return GetParam().climate; }
};

// Calls the tile's trigger handler directly; the collider only serves to lead the tile to the
// unit, so no physics step is needed.
TEST_P(DesertEntryTest, WeatherEnteringDesertGroundWeakensOneStep) {
    const DesertCase c = GetParam();
    Tile& t = at(4, 4);
    put(t, c.ground);
    ColliderCheck& unit = cloud(t, c.before);
    pf::Collider& body = unit.ThisTransform->Add<pf::Collider>();
    t.OnTriggerEnter(body);
    EXPECT_EQ(kindOf(unit), c.after);
}

// The terrain on the tile decides, not the climate: an oasis in desert climate leaves a storm
// alone, while desert ground in cold climate weakens it. The size of the step still follows the
// climate, so the cold storm drops straight to wind.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesertEntryTest,
    ::testing::Values(DesertCase{EnumClimate::Desert, "Desert", EnumWeather::ThunderStorm, EnumWeather::Rain},
                      DesertCase{EnumClimate::Cold, "Desert", EnumWeather::ThunderStorm, EnumWeather::Wind},
                      DesertCase{EnumClimate::Desert, "Desert", EnumWeather::Rain, EnumWeather::Wind},
                      DesertCase{EnumClimate::Desert, "Desert", EnumWeather::Wind, EnumWeather::Wind},
                      DesertCase{EnumClimate::Desert, "Oasis", EnumWeather::ThunderStorm,
                                 EnumWeather::ThunderStorm}));

TEST_F(UnitWeatherTest, ForcedMovesDoNotSpareWeatherFromTheDesert) {
    Tile& t = at(4, 4);
    put(t, "Desert");
    ColliderCheck& storm = cloud(t, EnumWeather::ThunderStorm);
    storm.Move強制移動(false);
    // Makes sure that the forced move is really under way when the trigger fires; without it this
    // would only repeat the plain desert case.
    ASSERT_TRUE(storm.Tween強制移動);
    t.OnTriggerEnter(storm.ThisTransform->Add<pf::Collider>());
    EXPECT_EQ(kindOf(storm), EnumWeather::Rain);
}

// --- Turning

struct TurnCase {
    EnumMove now;
    EnumMove reversed;
    EnumMove clockwise;
    float facing; // after the quarter turn
};

class TurnTest : public UnitWeatherTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTest, TurnReversesAndRotationTurnsClockwiseFacingTheNewWay) {
    const TurnCase c = GetParam();
    ColliderCheck& unit = cloud(stone(4, 4), EnumWeather::Wind, c.now);
    unit.ThisUnitWeather->Turn();
    EXPECT_EQ(unit.SlotEnumMoveDirection, c.reversed);
    // A second reversal restores the starting direction, so the quarter turn below is measured
    // from it and not from the reversed one.
    unit.ThisUnitWeather->Turn();
    unit.ThisUnitWeather->Rotation();
    EXPECT_EQ(unit.SlotEnumMoveDirection, c.clockwise);
    run(0.6f);
    EXPECT_NEAR(yaw(*unit.ThisTransform), c.facing, 0.5f);
}

// The four rows close a circle: Up faces 0 degrees, Right 90, Down 180 and Left 270, and a quarter
// turn from Left comes back to 0.
INSTANTIATE_TEST_SUITE_P(Cases, TurnTest,
                         ::testing::Values(TurnCase{EnumMove::Up, EnumMove::Down, EnumMove::Right, 90.0f},
                                           TurnCase{EnumMove::Right, EnumMove::Left, EnumMove::Down, 180.0f},
                                           TurnCase{EnumMove::Down, EnumMove::Up, EnumMove::Left, 270.0f},
                                           TurnCase{EnumMove::Left, EnumMove::Right, EnumMove::Up, 0.0f}));

TEST_F(UnitWeatherTest, WithoutADirectionItNeitherDriftsNorTurns) {
    // Gives the unit free land ahead, so that staying put is due to its missing direction and not
    // to a coast.
    stone(4, 4);
    ColliderCheck& still = cloud(stone(4, 3), EnumWeather::Wind, EnumMove::Nothing);
    still.ThisUnitWeather->Rotation();
    due(still);
    run(0.1f);
    EXPECT_EQ(still.ThisTile.get(), &at(4, 3));
    EXPECT_EQ(still.SlotEnumMoveDirection, EnumMove::Nothing);
}
