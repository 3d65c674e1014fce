/*
 * Plays out an animal's life on a small grid: waiting, wandering, making terrain, fleeing, dying
 * and changing its model. An animal and its tile point at each other through ThisTile and
 * SlotObjectAnimal, and both links change at once when it moves, while the model follows later.
 * Tests place land, set the unit's count and interval to bring a turn near, advance the engine,
 * and check links, terrain and model. A test that relocates an animal by hand must change both
 * links itself.
 */
#include "SmallWorld.h"

#include <gtest/gtest.h>

#include <set>

// A bison on the grass of (4, 4); the sea all round unless a test lays land.
class UnitAnimalTest : public SmallWorld {
protected:
    // The base must be set up first, as the manager and the grid used here come from it. The wait
    // of 5 is the lower end of the intervals checked below.
    void SetUp() override {
        SmallWorld::SetUp();
        manager->floatWait = 5.0f;
        home = &land(4, 4);
        put(*home, "Grass");
        bison = &animal(*home);
        unit = bison->ThisUnitAnimal.get();
    }

    // Grass land beside home that a bison may live on.
    Tile& meadow(int x, int z, int altitude = 1) {
        Tile& t = land(x, z, 1, EnumClimate::Prairie, altitude);
        put(t, "Grass");
        return t;
    }

    // Runs whole frames of a quarter second, a length that adds up without rounding.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(0.25f);
    }

    // An empty terrain slot reads as Nothing, so callers can compare without checking for null.
    EnumTerrain terrainOf(const Tile& t) const {
        return t.SlotObjectTerrain ? t.SlotObjectTerrain->ThisEnumTerrain : EnumTerrain::Nothing;
    }

    // Plain pointers, filled in by SetUp. Tests that outlast an animal's death watch its body
    // through a pf::Ref, which turns false once the node is gone.
    Tile* home = nullptr;
    ColliderCheck* bison = nullptr;
    UnitAnimal* unit = nullptr;
};

TEST_F(UnitAnimalTest, TurnsOnlyOnceTheCountIsPastTheIntervalThenWaitsFiveToSeven) {
    // Grass next door gives the bison somewhere to go, so a turn shows as a change of tile.
    Tile& next = meadow(4, 5);
    unit->floatTimeCount = 0.0f;
    unit->floatTimeCheck = 1.0f;
    // Four quarter seconds equal the interval of 1.0, and a turn needs the count to be above it;
    // the fifth frame brings 1.25.
    frames(4); // the count is exactly 1.0: not yet
    EXPECT_EQ(bison->ThisTile.get(), home);
    frames(1);
    EXPECT_EQ(bison->ThisTile.get(), &next);
    EXPECT_GE(unit->floatTimeCheck, 5.0f);
    EXPECT_LE(unit->floatTimeCheck, 7.0f);

    // Later intervals stay within the manager's wait and two seconds more.
    std::set<int> tenths;
    for (int i = 0; i < 40; ++i) {
        // Lifting the count to the interval makes the next frame a turn, so 40 draws need no long
        // waits.
        unit->floatTimeCount = unit->floatTimeCheck;
        frames(1);
        ASSERT_GE(unit->floatTimeCheck, 5.0f);
        ASSERT_LE(unit->floatTimeCheck, 7.0f);
        // Intervals are grouped by tenths of a second, from 50 to 70, so a fixed or barely varying
        // interval would fill too few groups.
        tenths.insert(static_cast<int>(unit->floatTimeCheck * 10.0f));
    }
    EXPECT_GT(tenths.size(), 5u) << "the interval is drawn afresh each turn";
}

TEST_F(UnitAnimalTest, ASelectedAnimalNeverWanders) {
    meadow(4, 5);
    bison->bool選択中 = true;
    unit->floatTimeCheck = 0.5f;
    run(20.0f);
    EXPECT_EQ(bison->ThisTile.get(), home);
    // With an interval of 0.5, a count still at zero after 20 seconds shows that selection stops
    // the count itself, and does not merely refuse the move.
    EXPECT_EQ(unit->floatTimeCount, 0.0f);
}

TEST_F(UnitAnimalTest, ChoosesOnlyANeighbourItCanLiveOnAndWalksThere) {
    // -X is sea; +X is grass taken by a deer; -Z is grass too high for a bison; +Z is a tree it may live on.
    animal(meadow(5, 4), EnumAnimal::Deer);
    // This grass suits a bison in all but its altitude of 5.
    meadow(4, 3, 5);
    Tile& tree = land(4, 5);
    put(tree, "Tree");
    unit->floatTimeCheck = 0.1f;
    run(0.2f);
    // The turn has only just happened, yet the new tile is already taken and the old one free. The
    // walk is still under way, which the tween below shows.
    EXPECT_EQ(bison->ThisTile.get(), &tree);
    EXPECT_EQ(tree.SlotObjectAnimal.get(), bison);
    EXPECT_FALSE(home->SlotObjectAnimal);
    EXPECT_TRUE(bison->Tween強制移動);

    run(2.2f);
    // An animal stands 0.75 short of the tile's position on both x and z, not on the position
    // itself.
    const glm::vec3 goal = tree.ThisTransform->position() + glm::vec3(-0.75f, 0.0f, -0.75f);
    EXPECT_NEAR(bison->ThisTransform->position().x, goal.x, 1e-3f);
    EXPECT_NEAR(bison->ThisTransform->position().z, goal.z, 1e-3f);
}

TEST_F(UnitAnimalTest, TheChoiceFallsOnEveryFittingNeighbourAndNoOther) {
    Tile& east = meadow(5, 4);
    Tile& north = meadow(4, 5);
    put(land(3, 4), "Stone");
    meadow(4, 3).SlotEnumClimate = EnumClimate::Ocean; // grass under it, yet still sea
    std::set<const Tile*> seen;
    // One draw shows one neighbour only. If both are equally likely, 30 draws miss one of them
    // about once in 500 million runs.
    for (int i = 0; i < 30; ++i) {
        // Back home for another draw.
        bison->ThisTile->SlotObjectAnimal = nullptr;
        // The line above reaches the old tile through ThisTile, so it has to run before this one.
        // Otherwise that tile would stay occupied and drop out of the later draws.
        bison->ThisTile = *home;
        home->SlotObjectAnimal = *bison;
        ASSERT_TRUE(unit->SetTile移動先());
        seen.insert(bison->ThisTile.get());
    }
    EXPECT_EQ(seen, (std::set<const Tile*>{&east, &north}));
}

// The ground a stranded bison starts on, the terrain expected afterwards, and whether it survives
// its turn.
struct StuckCase {
    const char* ground; // nullptr: bare
    int altitude;
    EnumTerrain after;
    bool lives;
};

class StuckAnimalTest : public UnitAnimalTest, public ::testing::WithParamInterface<StuckCase> {};

// With nowhere to go, a bison makes grass on bare ground low enough for grass,
// keeps living on ground it suits, and dies anywhere else.
TEST_P(StuckAnimalTest, MakesTerrainOrLivesOrDies) {
    const StuckCase c = GetParam();
    // The tile at (7, 7) is away from home with sea all round, so no neighbour can be chosen.
    Tile& t = land(7, 7, 1, EnumClimate::Prairie, c.altitude);
    if (c.ground) put(t, c.ground);
    ColliderCheck& stuck = animal(t);
    stuck.ThisUnitAnimal->floatTimeCheck = 0.1f;
    run(0.2f);
    // When the animal dies, the ground stays as it was: stone stays stone, and bare land stays
    // bare.
    EXPECT_EQ(terrainOf(t), c.after);
    EXPECT_EQ(t.SlotObjectAnimal.get() == &stuck, c.lives);
    if (c.lives) {
        // Its next turn cannot act again; what it made or found keeps it alive.
        stuck.ThisUnitAnimal->floatTimeCount = stuck.ThisUnitAnimal->floatTimeCheck;
        run(0.1f);
        EXPECT_EQ(t.SlotObjectAnimal.get(), &stuck);
    }
}

// The pairs at 4 and 5 mark the highest ground where grass can be made. Grass at 5 kills as well,
// so fitting terrain is not enough when the altitude is wrong.
INSTANTIATE_TEST_SUITE_P(Cases, StuckAnimalTest,
                         ::testing::Values(StuckCase{nullptr, 1, EnumTerrain::Grass, true},
                                           StuckCase{nullptr, 4, EnumTerrain::Grass, true},
                                           StuckCase{nullptr, 5, EnumTerrain::Nothing, false},
                                           StuckCase{"Stone", 1, EnumTerrain::Stone, false},
                                           StuckCase{"Tree", 2, EnumTerrain::Tree, true},
                                           StuckCase{"Grass", 5, EnumTerrain::Grass, false}));

TEST_F(UnitAnimalTest, MakingTerrainPlaysActionAfterOneAndAHalfSeconds) {
    Tile& bare = land(7, 7);
    ColliderCheck& maker = animal(bare);
    pf::Animator& animator = *maker.ThisUnitAnimal->ThisAnimator;
    // The call puts the grass down at once and only the animation waits. The readings at 1.4 and
    // 1.6 s lie on either side of its start.
    ASSERT_TRUE(maker.ThisUnitAnimal->CheckActionAnimal());
    EXPECT_EQ(terrainOf(bare), EnumTerrain::Grass);
    run(1.4f);
    EXPECT_FALSE(animator.GetBool("Action"));
    run(0.2f);
    EXPECT_TRUE(animator.GetBool("Action"));
    EXPECT_FALSE(maker.ThisUnitAnimal->CheckActionAnimal()) << "terrain is there now";
}

TEST_F(UnitAnimalTest, ADyingAnimalLeavesItsBodyForThreeSeconds) {
    Tile& rock = land(7, 7);
    put(rock, "Stone");
    ColliderCheck& doomed = animal(rock);
    // The reference is taken while the animal lives, since its tile lets go of it at death and the
    // body can no longer be reached from there.
    pf::Ref<pf::Node> body = doomed.ThisTransform;
    pf::Animator& animator = *doomed.ThisUnitAnimal->ThisAnimator;
    doomed.ThisUnitAnimal->floatTimeCheck = 0.1f;
    run(0.2f);
    // The tile is free as soon as the animal dies, although the body is still there.
    EXPECT_FALSE(rock.SlotObjectAnimal);
    EXPECT_TRUE(animator.GetBool("Death"));
    // The readings come about 2.5 and 3.5 s after the death, on either side of the three seconds.
    run(2.5f);
    EXPECT_TRUE(body);
    run(1.0f);
    EXPECT_FALSE(body);
}

TEST_F(UnitAnimalTest, FleeingTakesTheTileAtOnceAndStartsRunningAfterTheDelayEvenWhilePaused) {
    Tile& ahead = meadow(4, 5);
    bison->SlotEnumMoveDirection = EnumMove::Up;
    const glm::vec3 start = bison->ThisTransform->position();
    // With the time scale at zero, game time stands still, so the 0.5 s delay can only pass if it
    // is counted in real time.
    pf::Time::SetTimeScale(0.0f); // a menu is open
    ASSERT_TRUE(unit->MoveToTileDirection(0.5f));
    EXPECT_EQ(bison->ThisTile.get(), &ahead);
    EXPECT_EQ(ahead.SlotObjectAnimal.get(), bison);
    EXPECT_FALSE(home->SlotObjectAnimal);
    // At 0.4 s the delay is still running; by 0.6 s the tween exists but has not moved the animal.
    run(0.4f);
    EXPECT_FALSE(bison->Tween強制移動);
    run(0.2f);
    EXPECT_TRUE(bison->Tween強制移動);
    EXPECT_EQ(bison->ThisTransform->position(), start) << "the run itself waits for the game to go on";

    // This sets the shared time scale back to normal and lets the waiting run play out.
    pf::Time::SetTimeScale(1.0f);
    run(2.2f);
    EXPECT_NEAR(bison->ThisTransform->position().z, ahead.ThisTransform->position().z - 0.75f, 1e-3f);
}

TEST_F(UnitAnimalTest, FleeingOntoBareLandMakesTerrainThereOnArrival) {
    Tile& bare = land(5, 4);
    bison->SlotEnumMoveDirection = EnumMove::Right;
    ASSERT_TRUE(unit->MoveToTileDirection(0.5f));
    // The step onto bare land is accepted and changes nothing there yet; the grass appears shortly
    // after the 0.5 s delay.
    EXPECT_EQ(terrainOf(bare), EnumTerrain::Nothing);
    run(0.6f);
    EXPECT_EQ(terrainOf(bare), EnumTerrain::Grass);
}

TEST_F(UnitAnimalTest, AnAnimalKilledBeforeItRunsNeitherRunsNorMakesTerrain) {
    Tile& bare = land(5, 4);
    bison->SlotEnumMoveDirection = EnumMove::Right;
    pf::Ref<pf::Node> body = bison->ThisTransform;
    const glm::vec3 start = body->position();
    ASSERT_TRUE(unit->MoveToTileDirection(0.5f));
    // The removal falls within the 0.5 s delay, so the start that is already scheduled must find
    // the animal gone and do nothing.
    bare.RemoveUnitAnimal(); // a hunter was quicker
    run(1.0f);
    ASSERT_TRUE(body) << "the body lingers for its death";
    // One second is past the delay but short of the three seconds a body stays, so it can still be
    // checked for movement.
    EXPECT_EQ(body->position(), start);
    EXPECT_EQ(terrainOf(bare), EnumTerrain::Nothing);
}

// A direction the bison must not take, and the reason, which is printed if the step is allowed
// after all.
struct BlockedCase {
    EnumMove direction;
    const char* why;
};

class FleeBlockedTest : public UnitAnimalTest, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(FleeBlockedTest, NoStepIntoTheSeaAnOccupiedTileOrOffTheGrid) {
    // The bison moves to the grid's edge at (0, 4); +X beside it holds a deer.
    Tile& edge = meadow(0, 4);
    // The bison is moved by hand: home's slot is emptied first, while ThisTile still leads there,
    // and then both links are set to the edge tile.
    bison->ThisTile->SlotObjectAnimal = nullptr;
    bison->ThisTile = edge;
    edge.SlotObjectAnimal = *bison;
    animal(meadow(1, 4), EnumAnimal::Deer);
    meadow(0, 3);
    bison->SlotEnumMoveDirection = GetParam().direction;
    // The tile at (0, 3) is grass at a fitting height, so its climate is the only thing that can
    // block this step.
    if (GetParam().direction == EnumMove::Down) at(0, 3).SlotEnumClimate = EnumClimate::Ocean;
    EXPECT_FALSE(unit->MoveToTileDirection(0.0f)) << GetParam().why;
    // A refused step must leave both links as they were.
    EXPECT_EQ(bison->ThisTile.get(), &edge);
    EXPECT_EQ(edge.SlotObjectAnimal.get(), bison);
    // Even with no delay asked for, nothing may have been scheduled that starts a run later.
    run(0.5f);
    EXPECT_FALSE(bison->Tween強制移動);
}

INSTANTIATE_TEST_SUITE_P(Cases, FleeBlockedTest,
                         ::testing::Values(BlockedCase{EnumMove::Left, "off the grid"},
                                           BlockedCase{EnumMove::Right, "a deer stands there"},
                                           BlockedCase{EnumMove::Up, "the sea"},
                                           BlockedCase{EnumMove::Down, "the sea, though grass lies under it"},
                                           BlockedCase{EnumMove::Nothing, "no direction"}));

TEST_F(UnitAnimalTest, AChasedAnimalMayLandWhereItCannotLiveAndDiesAtItsNextTurn) {
    Tile& rock = land(4, 5);
    put(rock, "Stone");
    bison->SlotEnumMoveDirection = EnumMove::Up;
    // Fleeing asks only for a free tile that is not sea, so stone is accepted here, while a
    // wandering bison would not choose it.
    ASSERT_TRUE(unit->MoveToTileDirection(0.0f));
    EXPECT_EQ(rock.SlotObjectAnimal.get(), bison);
    // With its grass left in place, home would be a fitting neighbour and the bison would wander
    // back at its next turn.
    home->RemoveTerrain(); // nothing to go back to
    unit->floatTimeCount = 0.0f;
    // Count and interval are set after the flight, so the turn falls just past 3 s, between the
    // readings at 2.9 and 3.1 s.
    unit->floatTimeCheck = 3.0f;
    run(2.9f);
    EXPECT_EQ(rock.SlotObjectAnimal.get(), bison);
    run(0.2f);
    EXPECT_FALSE(rock.SlotObjectAnimal);
}

// --- The kind and its model

struct KindCase {
    EnumAnimal kind;
    float scale;
};

class UnitAnimalKindTest : public UnitAnimalTest, public ::testing::WithParamInterface<KindCase> {};

// Each kind's template is told apart by a child named after its field.
TEST_P(UnitAnimalKindTest, SetTypeClonesTheKindsModelInPlaceOfTheOldOne) {
    const KindCase c = GetParam();
    const std::pair<pf::Ref<pf::Animator>*, const char*> templates[] = {
        {&map->AnimatorAnimalBison, "Bison"},
        {&map->AnimatorAnimalCamel, "Camel"},
        {&map->AnimatorAnimalBear, "Bear"},
        {&map->AnimatorAnimalDeer, "Deer"},
        {&map->AnimatorAnimalMammoth, "Mammoth"}};
    // The markers must be in the templates before SetType copies one; finding the marker in the
    // new model then proves which template was used.
    for (const auto& [field, name] : templates)
        engine.CreateNode(std::string("from ") + name, &(*field)->node());

    // Held as a reference so that the old model's destruction can be seen at the end.
    const pf::Ref<pf::Node> old = unit->SlotTransformAnimal;
    ASSERT_TRUE(old);
    unit->SetType(c.kind);

    pf::Node& model = *unit->SlotTransformAnimal;
    const std::string name(pf::EnumName(c.kind));
    EXPECT_EQ(unit->SlotEnumAnimal, c.kind);
    EXPECT_EQ(model.name(), name);
    EXPECT_TRUE(model.Find("from " + name));
    EXPECT_EQ(model.parent(), bison->ThisTransform.get());
    // The model sits at its parent's origin without turning, whatever the template's own
    // placement. A dot product of 1 with the identity means no rotation.
    EXPECT_EQ(model.localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(model.localScale(), glm::vec3(c.scale));
    EXPECT_NEAR(glm::dot(model.localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), 1.0f, 1e-6f);
    // The outline, the hiding and the animations act on the new model.
    EXPECT_EQ(bison->TransformObject.get(), &model);
    EXPECT_EQ(unit->ThisAnimator.get(), model.Get<pf::Animator>());
    // A frame of no length lets the engine carry out the pending destruction without any game time
    // passing.
    engine.Frame(0.0f);
    EXPECT_FALSE(old) << "the old model is destroyed";
}

// The bison keeps its full size, while the other four kinds are shown at three quarters.
INSTANTIATE_TEST_SUITE_P(Kinds, UnitAnimalKindTest,
                         ::testing::Values(KindCase{EnumAnimal::Bison, 1.0f},
                                           KindCase{EnumAnimal::Camel, 0.75f},
                                           KindCase{EnumAnimal::Bear, 0.75f},
                                           KindCase{EnumAnimal::Deer, 0.75f},
                                           KindCase{EnumAnimal::Mammoth, 0.75f}));
