// The world's rules as the headless runner checks them: a sound world keeps
// them all, and each way of breaking one is named.

#include "app/InvariantCheck.h"

#include "SmallWorld.h"

#include <functional>

namespace {

// The using lines make these members public because the lambdas in the Break table reach them
// through an InvariantCheckTest reference.
class InvariantCheckTest : public SmallWorld {
public:
    using SmallWorld::data;
    using SmallWorld::engine;
    using SmallWorld::map;

    // Continent 1 gets two adjoining tiles and continent 2 a single one, so a case can point
    // something at the wrong continent. The village starts at growth 1.5, inside 0 to 2 but short
    // of settling, so its flag has to be 0.
    void SetUp() override {
        SmallWorld::SetUp();
        home = &land(2, 2, 1);
        land(3, 2, 1);
        far = &land(6, 6, 2);
        village = put(*home, "Village").ThisControlVillage.get();
        village->SetType(EnumVillage::Bonfire);
        village->float成長値 = 1.5f;
        gatherer = people(at(3, 2)).ThisUnitPeople.get();
        bison = &animal(at(3, 2));
        stand(*home);
        run(0.1f);
    }

    Tile* home = nullptr;
    Tile* far = nullptr;
    ControlVillage* village = nullptr;
    UnitPeople* gatherer = nullptr;
    ColliderCheck* bison = nullptr;
    // Kept for the whole test, since a flag's move can only be judged against the value seen by an
    // earlier Check.
    InvariantCheck check;
};

// Growth goes 1.5, 2.0, 1.75. Check runs after each change so that it sees every step of the flag
// and not just the last.
TEST_F(InvariantCheckTest, ASoundWorldKeepsEveryRuleAndSettlingMovesTheFlag) {
    EXPECT_EQ(check.Check(*manager), "");
    village->Change成長値(0.5f);
    EXPECT_EQ(check.Check(*manager), "");
    village->Change成長値(-0.25f);
    EXPECT_EQ(check.Check(*manager), "");
}

// One way to spoil the sound world. The last member is a piece of the expected message, not the
// whole of it.
struct Break {
    const char* what;
    std::function<void(InvariantCheckTest&)> apply;
    const char* named;
};

class InvariantBreakTest : public InvariantCheckTest, public ::testing::WithParamInterface<int> {
public:
    static const std::vector<Break>& Cases();
};

const std::vector<Break>& InvariantBreakTest::Cases() {
    static const std::vector<Break> cases = {
        {"an animal whose tile is another", [](InvariantCheckTest& t) { t.bison->ThisTile = *t.far; },
         "names another tile"},
        {"an animal in its tile's terrain slot too",
         [](InvariantCheckTest& t) { t.bison->ThisTile->SlotObjectTerrain = *t.bison; },
         "hold the same object"},
        {"a village missing from the table", [](InvariantCheckTest& t) { t.data->ArrayVillage[1] = nullptr; },
         "disagrees with its tiles"},
        {"growth above 2", [](InvariantCheckTest& t) { t.village->float成長値 = 2.5f; }, "outside 0 to 2"},
        {"a person on two lists",
         [](InvariantCheckTest& t) { t.map->ListListPeopleContinent[2].push_back(t.gatherer); },
         "is listed on continent 1 too"},
        {"a gatherer standing on another continent",
         [](InvariantCheckTest& t) { t.gatherer->SlotTileEnter = *t.far; }, "of continent 2"},
        {"a destroyed person still listed",
         [](InvariantCheckTest& t) { t.engine.DestroyImmediate(t.gatherer->node()); }, "has been destroyed"},
        {"a flag that jumps from 0 to 2", [](InvariantCheckTest& t) { t.data->ArrayVillageFlag[2] = 2; },
         "moved from 0 to 2"},
        {"settled while the village is below 2",
         [](InvariantCheckTest& t) { t.data->ArrayVillageFlag[1] = 1; }, "is 1 while its village has growth"},
        {"at 2 and not settled", [](InvariantCheckTest& t) { t.village->float成長値 = 2.0f; },
         "is 0 while its village has growth"},
    };
    return cases;
}

// The first Check proves the world sound before the change and also gives the flag rules their
// starting point: without it, "moved from 0 to 2" would have no 0 to start from.
TEST_P(InvariantBreakTest, EachBrokenRuleIsNamed) {
    const Break& b = Cases()[static_cast<size_t>(GetParam())];
    ASSERT_EQ(check.Check(*manager), "") << b.what;
    b.apply(*this);
    const std::string broken = check.Check(*manager);
    EXPECT_NE(broken.find(b.named), std::string::npos) << b.what << ": " << broken;
}

// Range leaves out its end, so this gives indexes 0 to 9 for the ten cases. Raise the end with
// each case added, or the new one never runs; an end beyond the table would index past it.
INSTANTIATE_TEST_SUITE_P(Cases, InvariantBreakTest, ::testing::Range(0, 10));

} // namespace
