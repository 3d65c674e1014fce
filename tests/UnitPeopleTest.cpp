/*
 * Checks how a person picks a target, walks to it, acts on arrival and changes role, on a small
 * map of two continents. Each test lays out terrain with the fixture's helpers, places people with
 * a role and an item, and then either calls the deciding and acting methods directly or runs
 * engine frames. It reads the outcome from shared world state: the chosen node, carried items,
 * village growth, the people lists and the sounds played. Set-up covers continent 1 with dead
 * trees, so a test has to open up a tile before there is a goal on it. The table-driven fixtures
 * derive from the same base, and the one for saves adds a settings store in a temporary folder.
 */
#include "SmallWorld.h"

#include "persistence/PrefsArray.h"
#include "persistence/Save.h"
#include "platform/core/Rotation.h"
#include "platform/services/SettingsStore.h"
#include "units/ControlItem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// One frame of 0.02 s. Tests run a single step of this length before they look for played sounds,
// a shown effect or the disappearance of a replaced marker, because these show up with the next
// frame and not within the call.
constexpr float kStep = 1.0f / 50.0f;

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// Continent 1 is the 5 × 5 block (1..5, 1..5), prairie, covered with dead
// trees (nothing to gather, explore or found on) except where a test puts
// something else. Continent 2 is the block (7..8, 1..5).
class UnitPeopleTest : public SmallWorld {
protected:
    // The base set-up has to run first, since the map, avatar and audio objects used below come
    // from it.
    void SetUp() override {
        SmallWorld::SetUp();
        for (int x = 1; x <= 5; ++x)
            for (int z = 1; z <= 5; ++z)
                put(land(x, z, 1), "TreeDead");
        // Column x = 6 gets no land, which keeps the two continents apart. These tiles stay bare,
        // unlike those of continent 1.
        for (int x = 7; x <= 8; ++x)
            for (int z = 1; z <= 5; ++z)
                land(x, z, 2);
        // This makes continent 1 the avatar's continent. Sounds and saves depend on that, and
        // tests of the silent case move the avatar to (7, 3) instead.
        stand(at(3, 3));
        // On continent 1, but high above it: it touches and selects nobody unless a test says so.
        avatar->node().SetPosition(at(3, 3).ThisTransform->position() + glm::vec3(0.0f, 50.0f, 0.0f));
        // Tests recognise a played sound by its clip's name through HeardClips, so each clip needs
        // a distinct one.
        audio->Clip交換.name = "交換";
        audio->ClipVoice.name = "Voice";
        audio->ClipBuild.name = "Build";
        // Discards whatever set-up itself queued. Otherwise a test that expects no sound at all
        // would find leftovers here.
        audio->ThisAudioSource->TakeQueued();
    }

    // Empties a tile of continent 1 and puts KIND there (nullptr: leaves it bare).
    ColliderCheck* replace(int x, int z, const char* kind) {
        // The old terrain goes first, because a tile has a single terrain slot. With a null kind
        // the result is null as well, so callers that leave a tile bare must not dereference it.
        at(x, z).RemoveTerrain();
        return kind ? &put(at(x, z), kind) : nullptr;
    }

    // People join their continent's list in the order in which a test creates them, and several
    // tests rely on that order when two people could both receive an item.
    UnitPeople& person(Tile& t, EnumRole role, EnumItem item = EnumItem::Nothing) {
        UnitPeople& p = *people(t, role).ThisUnitPeople;
        if (item != EnumItem::Nothing) p.ThisControlItem->GetItem(item);
        return p;
    }

    // Puts a bonfire village on the tile in place of its terrain. Growth is written after SetType,
    // so the village starts at exactly the given value whatever SetType does to it.
    ControlVillage& village(int x, int z, float growth = 1.0f) {
        ControlVillage& v = *replace(x, z, "Village")->ThisControlVillage;
        v.SetType(EnumVillage::Bonfire);
        v.float成長値 = growth;
        return v;
    }

    static EnumItem item(const UnitPeople& p) { return p.ThisControlItem->SlotEnumItem; }
    // Searches return a bare node pointer, so tests compare the addresses of nodes rather than of
    // the objects that own them.
    static pf::Node& nodeOf(const ColliderCheck& c) { return *c.ThisTransform; }
    static pf::Node& nodeOf(const UnitPeople& p) { return *p.ThisColliderCheck->ThisTransform; }
    // Returns the live list and not a copy, so a later call also shows births and moves between
    // continents.
    std::vector<pf::Ref<UnitPeople>>& listed(int continent) {
        return map->ListListPeopleContinent[continent];
    }
};

// --- Choosing a target

enum class Expect { Stone, Tree, Bison, Village, BareTile, Nothing };

struct DecisionCase {
    EnumRole role;
    EnumItem carried;
    bool withVillage;
    bool withBison;
    Expect target;
    EnumItem keeps; // what the person carries after deciding
};

class DecisionTest : public UnitPeopleTest, public ::testing::WithParamInterface<DecisionCase> {};

// One stone, one tree and one bare tile are there in every row, so the result depends on the role,
// the item and the optional bison and village alone. For example, a gatherer with empty hands goes
// for the stone, and the same gatherer holding a stone goes for the tree.
TEST_P(DecisionTest, TheRoleAndTheCarriedItemChooseTheTarget) {
    const DecisionCase c = GetParam();
    ColliderCheck& stone = *replace(1, 3, "Stone");
    ColliderCheck& tree = *replace(3, 5, "Tree");
    at(3, 5).intAltitude = 4; // too high for deer, so no place to explore
    replace(5, 1, nullptr);   // the one bare tile: free to found on, and a coast to explore
    // Grass is laid only together with the bison. Without one, (1, 1) stays a dead tree, since
    // bare grass would be a second place to explore and the BareTile rows could no longer name a
    // single answer.
    ColliderCheck* bison = c.withBison ? &animal(*replace(1, 1, "Grass")->ThisTile) : nullptr;
    ControlVillage* v = c.withVillage ? &village(5, 3) : nullptr;
    UnitPeople& p = person(at(3, 3), c.role, c.carried);

    // The call does two things: it returns the goal and it may drop the carried item. That is why
    // the item is checked after it, at the end.
    pf::Node* got = p.SearchTransform目標();
    switch (c.target) {
    case Expect::Stone:
        EXPECT_EQ(got, &nodeOf(stone));
        break;
    case Expect::Tree:
        EXPECT_EQ(got, &nodeOf(tree));
        break;
    case Expect::Bison:
        ASSERT_TRUE(bison);
        EXPECT_EQ(got, &nodeOf(*bison));
        break;
    case Expect::Village:
        ASSERT_TRUE(v);
        EXPECT_EQ(got, &nodeOf(*v->ThisColliderCheck));
        break;
    case Expect::BareTile:
        // A tile without terrain is its own goal, so the expected node is the tile's and not that
        // of an object standing on it.
        EXPECT_EQ(got, at(5, 1).ThisTransform.get());
        break;
    case Expect::Nothing:
        EXPECT_EQ(got, nullptr);
        break;
    }
    EXPECT_EQ(item(p), c.keeps);
}

using R = EnumRole;
using I = EnumItem;
// The spear rows show how the last column is decided. With a bison in reach the gatherer hunts and
// keeps the spear; with neither bison nor village it explores and drops it; with a village but no
// bison it explores and keeps it. A crafter beside a village keeps the spear too, while a manager
// in the same place drops it.
INSTANTIATE_TEST_SUITE_P(
    Table, DecisionTest,
    ::testing::Values(DecisionCase{R::Gathering, I::Nothing, false, true, Expect::Stone, I::Nothing},
                      DecisionCase{R::Gathering, I::StoneItem, false, true, Expect::Tree, I::StoneItem},
                      DecisionCase{R::Gathering, I::Spear, false, true, Expect::Bison, I::Spear},
                      // The empty hunt replaces any terrain target: it explores, and without a
                      // village it drops the spear, which builds nothing.
                      DecisionCase{R::Gathering, I::Spear, false, false, Expect::BareTile, I::Nothing},
                      DecisionCase{R::Gathering, I::Spear, true, false, Expect::BareTile, I::Spear},
                      // Nothing to do with wood but it builds: kept while there is no village.
                      DecisionCase{R::Gathering, I::Wood, false, true, Expect::BareTile, I::Wood},
                      DecisionCase{R::Gathering, I::Pot, false, true, Expect::BareTile, I::Nothing},
                      DecisionCase{R::Management, I::Wood, false, true, Expect::BareTile, I::Wood},
                      DecisionCase{R::Management, I::StoneItem, false, true, Expect::BareTile, I::Nothing},
                      DecisionCase{R::Management, I::Wood, true, true, Expect::Village, I::Wood},
                      DecisionCase{R::Management, I::Meat, true, true, Expect::Village, I::Meat},
                      DecisionCase{R::Management, I::PotWheat, true, true, Expect::Village, I::PotWheat},
                      // Alone with the village, a manager drops what it cannot use.
                      DecisionCase{R::Management, I::Spear, true, true, Expect::BareTile, I::Nothing},
                      DecisionCase{R::Management, I::Nothing, true, true, Expect::BareTile, I::Nothing},
                      DecisionCase{R::Craft, I::Wood, true, true, Expect::Village, I::Wood},
                      DecisionCase{R::Craft, I::Clay, true, true, Expect::Village, I::Clay},
                      DecisionCase{R::Craft, I::Wood, false, true, Expect::BareTile, I::Wood},
                      DecisionCase{R::Craft, I::Spear, true, true, Expect::BareTile, I::Spear},
                      DecisionCase{R::Nothing, I::Nothing, true, true, Expect::BareTile, I::Nothing}));

TEST_F(UnitPeopleTest, WithoutATileThereIsNoTargetAtAll) {
    // Gives the person something it could explore, so that a null result can only come from the
    // missing tile.
    replace(5, 1, nullptr);
    UnitPeople& p = person(at(3, 3), EnumRole::Gathering);
    p.SlotTileEnter = nullptr;
    EXPECT_EQ(p.SearchTransform目標(), nullptr);
}

TEST_F(UnitPeopleTest, TheNearestMatchOnItsOwnContinentIsChosenAndTiesKeepTheTileOrder) {
    // Counted in tiles from (5, 3), this stone is about 4.5 away (4 across and 2 along) and the
    // one at (7, 3) only 2. Choosing by distance alone would therefore pick the wrong continent.
    ColliderCheck& far = *replace(1, 1, "Stone");
    put(at(7, 3), "Stone"); // nearer, but over the sea on continent 2
    UnitPeople& p = person(at(5, 3), EnumRole::Gathering);
    // The search measures from the person's position, so the test sets it to the tile's own and
    // does not rely on where person() happened to place it.
    p.ThisColliderCheck->ThisTransform->SetPosition(at(5, 3).ThisTransform->position());
    EXPECT_EQ(p.SearchTransform("Stone"), &nodeOf(far));

    // (3, 2) and (3, 4) lie equally far from (3, 3); (3, 2) comes first in the tile list.
    ColliderCheck& first = *replace(3, 2, "Stone");
    replace(3, 4, "Stone");
    p.ThisColliderCheck->ThisTransform->SetPosition(at(3, 3).ThisTransform->position());
    EXPECT_EQ(p.SearchTransform("Stone"), &nodeOf(first));
    // The rest of the continent is dead trees, which do not count as "Tree". A name that matches
    // no kind of terrain gives null as well, not an error.
    EXPECT_EQ(p.SearchTransform("Tree"), nullptr);
    EXPECT_EQ(p.SearchTransform("NoSuchKind"), nullptr);
}

TEST_F(UnitPeopleTest, AFreeTileIsNeverThePersonsOwn) {
    // The person's own tile is bare and by far the nearest, so the farther (5, 5) can only win if
    // the own tile is left out.
    replace(3, 3, nullptr);
    replace(5, 5, nullptr);
    UnitPeople& p = person(at(3, 3), EnumRole::Management);
    EXPECT_EQ(p.SearchTransform("EnumTerrainNothing"), at(5, 5).ThisTransform.get());
}

// Tile goals are tested nearest first, and only until one passes; the answer
// must stay that of testing every tile: the nearest passing tile, ties to the
// first in the continent's list. Bare tiles and grass (where animals arise)
// are scattered inside the continent's rim of dead trees, where every goal is
// in reach of every start.
TEST_F(UnitPeopleTest, TileSearchesSkipOnlyTilesThatCouldNotWin) {
    // The fixed seed gives the same layouts on every run. The numbers are reduced with % because
    // the generator's sequence is set by the C++ standard, while the results of the library's
    // distributions may differ between implementations.
    std::mt19937 random(21);
    const std::vector<pf::Ref<Tile>>& tiles = map->ListListTileContinent[1];
    UnitPeople& p = person(at(3, 3), EnumRole::Gathering);
    for (int layout = 0; layout < 40; ++layout) {
        for (int x = 2; x <= 4; ++x)
            for (int z = 2; z <= 4; ++z) {
                const unsigned r = random() % 4;
                // On average a quarter of the inner tiles turn bare, a quarter become grass and
                // half stay dead trees, so that both kinds of search meet passing and failing
                // tiles.
                replace(x, z, r == 0 ? nullptr : r == 1 ? "Grass" : "TreeDead");
            }
        Tile& home = at(2 + static_cast<int>(random() % 3), 2 + static_cast<int>(random() % 3));
        // The person is moved by hand and not by walking, so the tile it counts as its own has to
        // be set along with its position.
        p.SlotTileEnter = home;
        // Shifts the person by whole units from -2 to 2 on each axis, so the nearest tile is not
        // simply a neighbour of the tile centre. Whole numbers also keep exact ties possible,
        // which the tie rule needs to be tested.
        const glm::vec3 offset{static_cast<float>(random() % 5) - 2.0f, 0.0f,
                               static_cast<float>(random() % 5) - 2.0f};
        p.ThisColliderCheck->ThisTransform->SetPosition(home.ThisTransform->position() + offset);
        const glm::vec3 here = p.ThisColliderCheck->ThisTransform->position();
        for (const bool explore : {true, false}) {
            pf::Node* expected = nullptr;
            float best = 0.0f;
            for (const pf::Ref<Tile>& ref : tiles) {
                Tile& t = *ref;
                // Restates the goal's condition independently of the search. Exploring accepts a
                // tile where weather or an animal could be put, a free tile is one without
                // terrain, and neither may be the person's own.
                const bool passes = &t != &home && (explore ? t.CheckPutWeather() || t.CheckPutAnimal()
                                                            : !t.SlotObjectTerrain);
                const glm::vec3 d = t.ThisTransform->position() - here;
                // Strictly less, so a later tile at the same distance does not replace an earlier
                // one. This is what makes ties go to the first in the list.
                if (passes && (!expected || glm::dot(d, d) < best)) {
                    expected = t.ThisTransform.get();
                    best = glm::dot(d, d);
                }
            }
            EXPECT_EQ(p.SearchTransform(explore ? "Search" : "EnumTerrainNothing"), expected)
                << "layout " << layout << (explore ? ", exploring" : ", a free tile");
        }
    }
}

// Candidates are tried nearest first and the first that can be walked to
// wins; the answer must stay that of walking to every candidate: the nearest
// reachable one, ties to the first in the continent's list. Whether one is
// reachable is asked of the search itself with that one alone on the map (a
// stone or a bare tile among dead trees; desert bars the way, and neither a
// stone nor a dead tree does).
TEST_F(UnitPeopleTest, SearchesChooseTheNearestReachableCandidateAsTryingEveryOneWould) {
    std::mt19937 random(5);
    const std::vector<pf::Ref<Tile>>& tiles = map->ListListTileContinent[1];
    UnitPeople& p = person(at(3, 3), EnumRole::Gathering);
    pf::Node& self = nodeOf(p);
    // Count how often a lone candidate could and could not be reached. They are checked after the
    // loops so that the comparison cannot pass on layouts where one of the two outcomes hardly
    // occurs.
    int reachable = 0, barred = 0;
    for (int layout = 0; layout < 30; ++layout) {
        for (int x = 1; x <= 5; ++x)
            for (int z = 1; z <= 5; ++z) {
                const unsigned r = random() % 6;
                // One tile in six on average becomes desert, one a stone and one bare; the other
                // half are dead trees, which leave the way open.
                replace(x, z, r == 0 ? "Desert" : r == 1 ? "Stone" : r == 2 ? nullptr : "TreeDead");
            }
        Tile& home = at(2 + static_cast<int>(random() % 3), 2 + static_cast<int>(random() % 3));
        // The person must not start on desert, which would bar every walk, so its own tile is
        // turned back to dead trees whatever was drawn for it.
        replace(home.int座標X, home.int座標Z, "TreeDead");
        p.SlotTileEnter = home;
        const glm::vec3 offset{static_cast<float>(random() % 5) - 2.0f, 0.0f,
                               static_cast<float>(random() % 5) - 2.0f};
        self.SetPosition(home.ThisTransform->position() + offset);
        // One of eight headings, 45 degrees apart. The facing matters because the walk begins with
        // a turn, and a candidate can be out of reach from one heading and in reach from another.
        self.SetLocalRotation(pf::Euler({0.0f, static_cast<float>(random() % 8) * 45.0f, 0.0f}));
        const glm::vec3 here = self.position();
        // Null stands for the bare tile and is passed straight on to replace(). The cast is needed
        // because a braced list of a string literal and a plain nullptr has no common type to
        // deduce.
        for (const char* kind : {"Stone", static_cast<const char*>(nullptr)}) {
            const std::string what = kind ? kind : "EnumTerrainNothing";
            auto holds = [&](const Tile& t) {
                return kind
                           ? t.SlotObjectTerrain && t.SlotObjectTerrain->ThisEnumTerrain == EnumTerrain::Stone
                           : !t.SlotObjectTerrain;
            };
            // For a stone the goal is the stone's node, for a bare tile the tile's own. With a
            // kind given it dereferences the terrain, so it may only be called on a tile for which
            // holds() is true at that moment.
            auto goalOf = [&](const Tile& t) {
                return kind ? t.SlotObjectTerrain->ThisTransform.get() : t.ThisTransform.get();
            };
            // Collects tiles and not goal nodes, because the stones on them are removed and
            // created anew while each candidate is tried alone.
            std::vector<Tile*> matches;
            for (const pf::Ref<Tile>& ref : tiles)
                if (holds(*ref) && (kind || &*ref != &home)) matches.push_back(&*ref);
            Tile* expected = nullptr; // a restored stone is a new object: kept by its tile
            float best = 0.0f;
            for (Tile* m : matches) {
                // Alone: every other match turns to dead trees for the question.
                for (Tile* other : matches)
                    if (other != m) replace(other->int座標X, other->int座標Z, "TreeDead");
                // With a single candidate left on the map, a null answer means that this one
                // cannot be walked to. Distance and order have no part in it.
                pf::Node* alone = p.SearchTransform(what);
                for (Tile* other : matches)
                    if (other != m) replace(other->int座標X, other->int座標Z, kind);
                // The loops above leave m itself untouched in its own round, so its node is still
                // the one the search returned. In the other rounds its stone is replaced, which is
                // why no goal pointer is kept from one round to the next.
                const pf::Node* goal = goalOf(*m);
                ASSERT_TRUE(alone == nullptr || alone == goal);
                (alone ? reachable : barred) += 1;
                const glm::vec3 d = goal->position() - here;
                // Repeats the rule under test in its plain form: among the candidates that can be
                // reached the nearest wins, and strictly less keeps the earlier one on a tie.
                if (alone && (!expected || glm::dot(d, d) < best)) {
                    expected = m;
                    best = glm::dot(d, d);
                }
            }
            // The goal is looked up only now, after the last restoration, because an earlier node
            // of the same tile may have been destroyed.
            EXPECT_EQ(p.SearchTransform(what), expected ? goalOf(*expected) : nullptr)
                << "layout " << layout << ", " << what;
        }
    }
    EXPECT_GT(reachable, 50);
    EXPECT_GT(barred, 50);
}

// A departure (only reachable targets): a person walks only straight along its
// facing, so a target behind desert would have it pushed back and choose the
// same target again for ever.
TEST_F(UnitPeopleTest, TargetsBehindDesertOrSeaAreNotChosen) {
    // Two tiles away, against about 2.8 for the stone at (5, 5). It would win on distance, and it
    // does so below as soon as the desert between is gone.
    ColliderCheck& behind = *replace(1, 3, "Stone");
    ColliderCheck& around = *replace(5, 5, "Stone");
    replace(2, 3, "Desert");
    UnitPeople& p = person(at(3, 3), EnumRole::Gathering);
    p.ThisColliderCheck->ThisTransform->SetPosition(at(3, 3).ThisTransform->position());
    EXPECT_EQ(p.SearchTransform("Stone"), &nodeOf(around));
    at(2, 3).RemoveTerrain();
    put(at(2, 3), "TreeDead");
    EXPECT_EQ(p.SearchTransform("Stone"), &nodeOf(behind));

    // A bay of sea between the person and the nearest stone, at (5, 3).
    replace(4, 3, nullptr);
    // No continent and an ocean climate together turn the bare tile into sea.
    at(4, 3).NoContinent = 0;
    at(4, 3).SlotEnumClimate = EnumClimate::Ocean;
    replace(1, 3, nullptr);
    replace(5, 3, "Stone");
    // The stone across the bay is only two tiles away. This one and the stone still standing at
    // (5, 5) are both about 2.8 away, and (1, 1) comes first in the tile list.
    ColliderCheck& aside = *replace(1, 1, "Stone");
    EXPECT_EQ(p.SearchTransform("Stone"), &nodeOf(aside));
}

// A departure (only reachable targets): the walk begins with a one-second turn
// at dashing speed, and a person facing the sea from the coast would swing into
// it on the way round.
TEST_F(UnitPeopleTest, TheTurnAtTheStartOfTheWalkCountsToo) {
    ColliderCheck& stone = *replace(3, 2, "Stone");
    UnitPeople& p = person(at(3, 5), EnumRole::Gathering);
    pf::Node& n = nodeOf(p);
    n.SetPosition(at(3, 5).ThisTransform->position() + glm::vec3(0.0f, 0.0f, 1.8f)); // 0.7 from the sea
    n.SetLocalRotation(pf::LookRotation({0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(p.SearchTransform("Stone"), nullptr) << "facing the sea";
    // Only the facing changes between the two searches. Position, goal and the straight line
    // between them stay the same, so the turn alone decides whether the stone is in reach.
    n.SetLocalRotation(pf::LookRotation({0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(p.SearchTransform("Stone"), &nodeOf(stone)) << "facing inland";
}

// A departure (only reachable targets).
TEST_F(UnitPeopleTest, AVillageBehindDesertIsNotWalkedForAndTheLoadIsKept) {
    ControlVillage& v = village(1, 3);
    replace(2, 3, "Desert");
    // Leaves somewhere to explore, so that the refused village shows as a different goal and not
    // merely as null.
    replace(5, 1, nullptr);
    UnitPeople& p = person(at(3, 3), EnumRole::Management, EnumItem::Wood);
    nodeOf(p).SetPosition(at(3, 3).ThisTransform->position());
    // The person already faces the village, so no turn at the start takes part in the result and
    // the desert alone bars the way.
    nodeOf(p).SetLocalRotation(pf::LookRotation({-1.0f, 0.0f, 0.0f}));
    person(at(4, 4), EnumRole::Craft); // could use the wood, but it is the village's
    EXPECT_EQ(p.SearchTransform目標(), at(5, 1).ThisTransform.get()) << "explores instead";
    EXPECT_EQ(item(p), EnumItem::Wood);
    // The wood was kept, so the same person now chooses the village without being given anything
    // again.
    at(2, 3).RemoveTerrain();
    EXPECT_EQ(p.SearchTransform目標(), &nodeOf(*v.ThisColliderCheck));
}

// --- Handing over

// A departure (hand-overs only to someone with a use for the item).
TEST_F(UnitPeopleTest, AnItemGoesToTheFirstEmptyHandedPersonOfAnotherRoleWhoHasAUseForIt) {
    village(5, 3);
    UnitPeople& gatherer = person(at(3, 3), EnumRole::Gathering, EnumItem::Wood);
    person(at(2, 2), EnumRole::Gathering);                   // same role
    person(at(2, 4), EnumRole::Management, EnumItem::Clay);  // hands full
    UnitPeople& crafter = person(at(4, 2), EnumRole::Craft); // makes spears of wood
    person(at(4, 4), EnumRole::Management);                  // later in the list
    EXPECT_EQ(gatherer.SearchTransform目標(), &nodeOf(crafter));
    // Deciding only picks the receiver. The item changes hands on arrival, in ActionToObject, so
    // the gatherer still holds it here.
    EXPECT_EQ(item(gatherer), EnumItem::Wood);
}

// A departure (hand-overs only to someone with a use for the item).
TEST_F(UnitPeopleTest, AnItemNobodyElseCanUseIsKeptOrDroppedNotPassedOn) {
    village(5, 3);
    // Created first and therefore first in the list. Being passed over below can then only be due
    // to its having no use for the spear.
    UnitPeople& manager = person(at(2, 2), EnumRole::Management);
    UnitPeople& hunter = person(at(4, 4), EnumRole::Gathering);
    UnitPeople& crafter = person(at(3, 3), EnumRole::Craft, EnumItem::Spear);
    // The manager comes first in the list but has no use for a spear.
    EXPECT_EQ(crafter.SearchTransform目標(), &nodeOf(hunter));

    // Fills the hunter's hands. The manager has free hands but no use for the spear, so nobody is
    // left to receive it.
    hunter.ThisControlItem->GetItem(EnumItem::Wood);
    EXPECT_EQ(crafter.SearchTransform目標(), nullptr) << "nothing to explore here either";
    EXPECT_EQ(item(crafter), EnumItem::Spear) << "a crafter keeps what it cannot pass on";

    manager.ThisControlItem->GetItem(EnumItem::Pot); // of no use on a prairie
    // Frees the hunter's hands again, so that the manager drops the pot because the hunter cannot
    // use it and not because the hunter is loaded.
    hunter.ThisControlItem->RemoveItem();
    // The returned goal does not matter here. The call is made for its side effect on the carried
    // item.
    manager.SearchTransform目標();
    EXPECT_EQ(item(manager), EnumItem::Nothing) << "a manager drops it";
}

// A departure (hand-overs only to someone with a use for the item): the
// back-and-forth it mends.
TEST_F(UnitPeopleTest, HandOversSettleInsteadOfGoingBackAndForth) {
    // Stones and no trees: neither the gatherer nor the crafter can do anything with a stone.
    village(5, 3);
    replace(5, 1, nullptr);
    UnitPeople& gatherer = person(at(3, 3), EnumRole::Gathering, EnumItem::StoneItem);
    UnitPeople& crafter = person(at(2, 2), EnumRole::Craft);
    // Nobody moves between the rounds, as a search only names a goal. Naming the other person in
    // any round would already be enough to send the stone back and forth.
    for (int round = 0; round < 4; ++round) {
        EXPECT_NE(gatherer.SearchTransform目標(), &nodeOf(crafter));
        EXPECT_NE(crafter.SearchTransform目標(), &nodeOf(gatherer));
    }
    EXPECT_EQ(item(gatherer), EnumItem::StoneItem);
    EXPECT_EQ(item(crafter), EnumItem::Nothing);
}

// --- Migrants

TEST_F(UnitPeopleTest, AMigrantHeadsForTheLowestOpenContinentWithAMarkerNamingIt) {
    UnitPeople& p = person(at(3, 3), EnumRole::Outcast);
    // 1 marks a continent as settled. With continent 1 taken, continent 2 is the lowest one still
    // open.
    data->ArrayVillageFlag[1] = 1;
    pf::Node* goal = p.SearchTransform目標();
    ASSERT_TRUE(goal);
    // A migrant's goal is the node of a tile, so the continent it heads for can be read from
    // there.
    const Tile* tile = goal->Get<Tile>();
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->NoContinent, 2);
    UiFollow* marker = p.SlotFollowPop.get();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->ThisText->text, "2");
    EXPECT_EQ(marker->SlotTransformFollow.get(), p.ThisColliderCheck->TransformPos頭上.get());
    EXPECT_TRUE(marker->node().activeSelf());
    // The marker is a copy of the manager's FollowOutcast. It has to hang beside that template
    // under the same parent and be switched on itself, while the template must not be the object
    // in use.
    EXPECT_EQ(marker->node().parent(), manager->FollowOutcast->node().parent());
    EXPECT_NE(marker, manager->FollowOutcast.get());

    // Every decision draws a new tile and replaces the marker.
    const pf::Ref<UiFollow> first = marker;
    p.SearchTransform目標();
    EXPECT_NE(p.SlotFollowPop.get(), marker);
    // Replacing the marker does not destroy the old one within the call. The Ref kept above reads
    // as empty once the destruction has taken effect, which one frame allows for.
    run(kStep);
    EXPECT_FALSE(first) << "the old marker is gone";

    // Its own continent counts too: with its village lost (2) it is the lowest open one.
    data->ArrayVillageFlag[1] = 2;
    goal = p.SearchTransform目標();
    ASSERT_TRUE(goal && goal->Get<Tile>());
    EXPECT_EQ(goal->Get<Tile>()->NoContinent, 1);
    EXPECT_EQ(p.SlotFollowPop->ThisText->text, "1");

    // Every continent settled: nowhere to go, it explores.
    data->ArrayVillageFlag[1] = 1;
    data->ArrayVillageFlag[2] = 1;
    replace(5, 1, nullptr);
    EXPECT_EQ(p.SearchTransform目標(), at(5, 1).ThisTransform.get());
}

TEST_F(UnitPeopleTest, AnyoneButAMigrantLosesTheMarker) {
    UnitPeople& p = person(at(3, 3), EnumRole::Outcast);
    p.SetFollowOutcast(2);
    ASSERT_TRUE(p.SlotFollowPop);
    // The role is set directly and not through RoleChange, which would hide the marker itself.
    // This way the second call has to notice the role and remove the marker on its own.
    p.ThisEnumRole = EnumRole::Gathering;
    p.SetFollowOutcast(2);
    EXPECT_FALSE(p.SlotFollowPop);
}

TEST_F(UnitPeopleTest, ChangingContinentMovesThePersonBetweenTheListsAndDropsItsItem) {
    // A second person on the old continent shows that only the one who moves is taken out of the
    // list.
    UnitPeople& stays = person(at(2, 2), EnumRole::Gathering);
    UnitPeople& p = person(at(3, 3), EnumRole::Outcast, EnumItem::Wood);
    p.ChangeContinent(at(7, 3));
    EXPECT_EQ(p.SlotTileEnter.get(), &at(7, 3));
    ASSERT_EQ(listed(1).size(), 1u);
    EXPECT_EQ(listed(1)[0].get(), &stays);
    ASSERT_EQ(listed(2).size(), 1u);
    EXPECT_EQ(listed(2)[0].get(), &p);
    EXPECT_EQ(item(p), EnumItem::Nothing);
}

// --- Walking

TEST_F(UnitPeopleTest, APersonDashesToItsTargetAndStrollsWithout) {
    ColliderCheck& stone = *replace(3, 5, "Stone");
    UnitPeople& p = person(at(3, 3), EnumRole::Gathering);
    pf::Node& n = nodeOf(p);
    n.SetPosition(at(3, 3).ThisTransform->position());
    // Facing the stone from the start means that no turn bends the path, so the distance covered
    // in one second can be compared directly with the speed.
    n.SetLocalRotation(pf::LookRotation({0.0f, 0.0f, 1.0f}));
    engine.Frame(kStep); // decides at its first step
    EXPECT_EQ(p.SlotTransform目標.get(), &nodeOf(stone));
    EXPECT_TRUE(p.ThisAnimator->GetBool("移動中"));
    EXPECT_TRUE(p.ThisAnimator->GetBool("ダッシュ中"));
    // The time until the next decision lies between 5 and 7 seconds. The two one-second runs of
    // this test end before that, so no new decision puts a target back after it is cleared below.
    EXPECT_GE(p.floatTimeCheck, 5.0f);
    EXPECT_LE(p.floatTimeCheck, 7.0f);
    const glm::vec3 a = n.position();
    run(1.0f);
    EXPECT_NEAR(glm::length(n.position() - a), UnitPeople::kSpeedTarget, 0.05f);

    // Clearing the target is enough to fall back to strolling speed, and the person keeps moving
    // while it has none.
    p.SlotTransform目標 = nullptr;
    const glm::vec3 b = n.position();
    run(1.0f);
    EXPECT_NEAR(glm::length(n.position() - b), UnitPeople::kSpeedWander, 0.01f);
}

TEST_F(UnitPeopleTest, APersonWithNoTileYetTurnsToStrollTowardTheAvatar) {
    UnitPeople& p = person(at(1, 3), EnumRole::Gathering);
    p.SlotTileEnter = nullptr;
    pf::Node& n = nodeOf(p);
    // Four tiles along +X and 4 units up. The height is there to show that the person turns toward
    // the avatar without tilting.
    avatar->node().SetPosition(at(5, 3).ThisTransform->position() + glm::vec3(0.0f, 4.0f, 0.0f));
    // Slightly more than the one-second turn, so the final heading has been reached.
    run(1.2f);
    EXPECT_FALSE(p.SlotTransform目標);
    EXPECT_FALSE(p.ThisAnimator->GetBool("ダッシュ中"));
    EXPECT_LT(pf::Angle(n.localRotation(), pf::LookRotation({1.0f, 0.0f, 0.0f})), 0.5f) << "level, toward +X";
}

TEST_F(UnitPeopleTest, ASelectedPersonStandsAndFacesTheAvatarAndDecidesOnRelease) {
    UnitPeople& p = person(at(3, 3), EnumRole::Gathering);
    pf::Node& n = nodeOf(p);
    // Lets the person make its first decision and start counting, so that the count recorded below
    // is one that would go on rising if selection did not stop it.
    run(0.1f);
    avatar->node().SetPosition(n.position() + glm::vec3(-3.0f, 0.0f, 0.0f));
    // Reports the touch by hand instead of waiting for the engine to detect the contact, so the
    // moment of selection is exact.
    p.ThisColliderCheck->OnTriggerEnter(touchOf(*avatarCheck));
    ASSERT_TRUE(p.ThisColliderCheck->bool選択中);
    const glm::vec3 at0 = n.position();
    const float count = p.floatTimeCount;
    // Longer than the longest wait between decisions, which is 7 seconds. If the count went on, a
    // decision would fall within this time.
    run(8.0f);
    EXPECT_LT(glm::length(n.position() - at0), 1e-4f);
    EXPECT_FLOAT_EQ(p.floatTimeCount, count) << "no decisions while selected";
    EXPECT_LT(pf::Angle(n.localRotation(), pf::LookRotation({-1.0f, 0.0f, 0.0f})), 1.0f);

    p.ThisColliderCheck->OutSelect();
    engine.Frame(kStep);
    // Selection had frozen the count at the value recorded above. Finding it at zero after a
    // single frame means that a decision was made in that frame.
    EXPECT_FLOAT_EQ(p.floatTimeCount, 0.0f) << "decided at once";
}

// A goal or an avatar on another level, a cliff away: the person turns to it
// but stays upright.
struct UprightCase {
    const char* what;
    float personRise; // the person's height over its tile
    float avatarRise; // the avatar's height over the person's tile, when it selects the person
    bool selected;
};

class UprightTest : public UnitPeopleTest, public ::testing::WithParamInterface<UprightCase> {};

TEST_P(UprightTest, APersonTurnsAboutTheVerticalOnly) {
    const UprightCase c = GetParam();
    replace(3, 5, "Stone");
    UnitPeople& p = person(at(3, 3), EnumRole::Gathering);
    pf::Node& n = nodeOf(p);
    const glm::vec3 base = at(3, 3).ThisTransform->position();
    n.SetPosition(base + glm::vec3(0.0f, c.personRise, 0.0f));
    // Starts sideways to both goals, so that a real turn is needed: a quarter turn to the stone,
    // or a half turn to the avatar on the -X side.
    n.SetLocalRotation(pf::LookRotation({1.0f, 0.0f, 0.0f}));
    glm::vec3 toward{0.0f, 0.0f, 1.0f}; // the stone, two tiles along +Z
    if (c.selected) {
        avatar->node().SetPosition(base + glm::vec3(-1.0f, c.avatarRise, 0.0f));
        p.ThisColliderCheck->OnTriggerEnter(touchOf(*avatarCheck));
        ASSERT_TRUE(p.ThisColliderCheck->bool選択中);
        toward = {-1.0f, 0.0f, 0.0f};
    }
    engine.Frame(kStep);
    if (!c.selected) {
        ASSERT_TRUE(p.SlotTransform目標) << c.what;
    }
    // 1.1 s covers the one-second turn at the start of a walk. A selected person gets 8 s to bring
    // its heading to within one degree of the avatar.
    run(c.selected ? 8.0f : 1.1f);
    const glm::quat r = n.localRotation();
    // The rotated up vector keeps a height of 1 only when there is neither pitch nor roll. A tilt
    // of one degree would give about 0.99985, which is 0.00015 short and already outside the
    // tolerance.
    EXPECT_NEAR((r * glm::vec3(0.0f, 1.0f, 0.0f)).y, 1.0f, 1e-4f) << c.what;
    EXPECT_LT(pf::Angle(r, pf::LookRotation(toward)), 1.0f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, UprightTest,
                         ::testing::Values(UprightCase{"its goal lies below", 3.3f, 0.0f, false},
                                           UprightCase{"its goal lies above", -3.3f, 0.0f, false},
                                           UprightCase{"the avatar stands above", 0.0f, 1.6f, true},
                                           UprightCase{"the avatar stands below", 1.6f, 0.0f, true}));

// --- Actions on arrival

TEST_F(UnitPeopleTest, AGathererTakesWhatTheTerrainGivesForWhatItCarries) {
    UnitPeople& p = person(at(3, 3), EnumRole::Gathering);
    ColliderCheck& stone = *replace(3, 4, "Stone");
    ColliderCheck& tree = *replace(2, 3, "Tree");
    // A fixed value other than zero, so that the count jumping to it after a success can be told
    // from the count left at zero after a failure.
    p.floatTimeCheck = 6.0f;

    // The refused action must leave everything as it was: the tree stands, no animation starts and
    // the count stays at zero, so the next decision comes no sooner.
    p.ActionToObject(tree); // needs a stone in hand
    EXPECT_TRUE(at(2, 3).SlotObjectTerrain);
    EXPECT_FALSE(p.ThisAnimator->GetBool("Action"));
    EXPECT_FLOAT_EQ(p.floatTimeCount, 0.0f);

    p.ActionToObject(stone);
    EXPECT_FALSE(at(3, 4).SlotObjectTerrain);
    EXPECT_EQ(item(p), EnumItem::StoneItem);
    EXPECT_TRUE(p.ThisAnimator->GetBool("Action"));
    EXPECT_FLOAT_EQ(p.floatTimeCount, p.floatTimeCheck) << "decides again at its next step";

    // The stone in hand is used up: the person holds wood in its place, since it has a single slot
    // for an item.
    p.ActionToObject(tree);
    EXPECT_FALSE(at(2, 3).SlotObjectTerrain);
    EXPECT_EQ(item(p), EnumItem::Wood);
}

struct HuntCase {
    // True puts a second animal on (3, 5), the tile toward which the bison would flee.
    bool wayBlocked;
    EnumItem carried;
    bool killed;
};

class HuntTest : public UnitPeopleTest, public ::testing::WithParamInterface<HuntCase> {};

TEST_P(HuntTest, AnAnimalFleesIfItCanAndOnlyASpearKillsOneThatCannot) {
    const HuntCase c = GetParam();
    effect->TransformEffectHit = engine.CreateNode("EffectHit", templates.get());
    // The person stands below the bison, which flees up, toward (3, 5).
    ColliderCheck& bison = animal(*replace(3, 4, "Grass")->ThisTile);
    if (c.wayBlocked) animal(*replace(3, 5, "Grass")->ThisTile);
    UnitPeople& p = person(at(3, 3), EnumRole::Gathering, c.carried);
    p.ActionToObject(bison);
    EXPECT_TRUE(p.ThisAnimator->GetBool("Action"));
    // The tile is empty after a flight as well as after a kill. The bison remains in one case
    // only, when its way is blocked and the person has no spear.
    EXPECT_EQ(static_cast<bool>(at(3, 4).SlotObjectAnimal), c.wayBlocked && !c.killed);
    // Meat takes the place of the spear on a kill. In the other cases the person keeps what it
    // had, including the spear when the animal gets away.
    EXPECT_EQ(item(p), c.killed ? EnumItem::Meat : c.carried);
    run(kStep);
    // The template sits under "Templates"; a shown effect is a clone at the root.
    EXPECT_EQ(static_cast<bool>(engine.Find("EffectHit")), c.wayBlocked) << "a fleeing animal is not hit";
}

INSTANTIATE_TEST_SUITE_P(Table, HuntTest,
                         ::testing::Values(HuntCase{true, EnumItem::Spear, true},
                                           HuntCase{true, EnumItem::Nothing, false},
                                           HuntCase{false, EnumItem::Spear, false},
                                           HuntCase{false, EnumItem::Nothing, false}));

TEST_F(UnitPeopleTest, HandingOverNeedsAnItemAndAnEmptyHandedReceiver) {
    UnitPeople& giver = person(at(3, 3), EnumRole::Gathering, EnumItem::Wood);
    UnitPeople& full = person(at(2, 2), EnumRole::Management, EnumItem::Clay);
    UnitPeople& empty = person(at(2, 4), EnumRole::Craft);
    // The receiver's hands are full, so neither item moves and no exchange sound is queued.
    giver.ActionToObject(*full.ThisColliderCheck);
    EXPECT_EQ(item(giver), EnumItem::Wood);
    EXPECT_TRUE(HeardClips(*audio->ThisAudioSource).empty());

    giver.ActionToObject(*empty.ThisColliderCheck);
    EXPECT_EQ(item(giver), EnumItem::Nothing);
    EXPECT_EQ(item(empty), EnumItem::Wood);
    run(kStep);
    EXPECT_TRUE(contains(HeardClips(*audio->ThisAudioSource), "交換"));

    giver.ActionToObject(*empty.ThisColliderCheck); // nothing left to give
    EXPECT_EQ(item(empty), EnumItem::Wood);
    EXPECT_EQ(item(giver), EnumItem::Nothing);
}

TEST_F(UnitPeopleTest, ACrafterTurnsAMaterialIntoAnItemAtTheVillageAtACost) {
    ControlVillage& v = village(5, 3, 1.5f);
    UnitPeople& p = person(at(3, 3), EnumRole::Craft, EnumItem::Wood);
    p.ActionToObject(*v.ThisColliderCheck);
    EXPECT_EQ(item(p), EnumItem::Spear);
    // Crafting costs the village 0.25 of growth: 1.5 becomes 1.25. The second visit, with a spear,
    // changes neither the item nor the growth, so a refused craft is free.
    EXPECT_FLOAT_EQ(v.float成長値, 1.25f);

    p.ActionToObject(*v.ThisColliderCheck); // a spear is no material
    EXPECT_EQ(item(p), EnumItem::Spear);
    EXPECT_FLOAT_EQ(v.float成長値, 1.25f);
}

TEST_F(UnitPeopleTest, AManagerBuildsUpTheVillageWithAnyMaterial) {
    ControlVillage& v = village(5, 3, 1.0f);
    UnitPeople& p = person(at(3, 3), EnumRole::Management, EnumItem::Clay); // a clay house's, at a bonfire
    p.ActionToObject(*v.ThisColliderCheck);
    EXPECT_EQ(item(p), EnumItem::Nothing);
    // Each material brought adds 0.25, here from 1.0 to 1.25. A spear is refused: it stays in the
    // manager's hands and adds nothing.
    EXPECT_FLOAT_EQ(v.float成長値, 1.25f);
    run(kStep);
    EXPECT_TRUE(contains(HeardClips(*audio->ThisAudioSource), "Build"));

    p.ThisControlItem->GetItem(EnumItem::Spear);
    p.ActionToObject(*v.ThisColliderCheck);
    EXPECT_EQ(item(p), EnumItem::Spear);
    EXPECT_FLOAT_EQ(v.float成長値, 1.25f);
}

TEST_F(UnitPeopleTest, FoodBroughtToTheVillageBringsANewGathererAtACost) {
    ControlVillage& v = village(5, 3, 1.5f);
    UnitPeople& p = person(at(3, 3), EnumRole::Management, EnumItem::Meat);
    p.ActionToObject(*v.ThisColliderCheck);
    EXPECT_EQ(item(p), EnumItem::Nothing);
    ASSERT_EQ(listed(1).size(), 2u);
    // The newborn is added behind the person who brought the food, which is why it is found at
    // index 1. It stands on the village's tile and not on the giver's.
    UnitPeople& born = *listed(1)[1];
    EXPECT_EQ(born.ThisEnumRole, EnumRole::Gathering);
    EXPECT_EQ(born.SlotTileEnter.get(), &at(5, 3));
    // The birth costs 0.25 of growth, from 1.5 to 1.25, although the food itself is used up as
    // well.
    EXPECT_FLOAT_EQ(v.float成長値, 1.25f);
    run(kStep);
    EXPECT_TRUE(contains(HeardClips(*audio->ThisAudioSource), "Voice"));
    run(1.0f);
    EXPECT_EQ(text->TextCelebrate->text, "住人が増えました！");
}

TEST_F(UnitPeopleTest, OutsideTheAvatarsContinentActionsAreSilent) {
    // Moves the avatar to continent 2 while the village and the manager stay on continent 1. The
    // building below still takes effect; only its sound is left out.
    stand(at(7, 3));
    ControlVillage& v = village(5, 3, 1.0f);
    UnitPeople& p = person(at(3, 3), EnumRole::Management, EnumItem::Wood);
    p.ActionToObject(*v.ThisColliderCheck);
    EXPECT_FLOAT_EQ(v.float成長値, 1.25f);
    run(kStep);
    EXPECT_FALSE(contains(HeardClips(*audio->ThisAudioSource), "Build"));
}

// --- The saves that village actions make

struct SaveCase {
    const char* action; // "found" on the bare tile (4, 3), else at a village of 1.5
    EnumRole role;
    EnumItem carried;
    bool avatarThere;
    float growth;      // afterwards
    float savedGrowth; // in the save; NaN: nothing saved
    int savedPeople;
};

class VillageSaveTest : public UnitPeopleTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    void SetUp() override {
        UnitPeopleTest::SetUp();
        // The process number in the folder's name keeps test runs that go on side by side from
        // sharing one store.
        folder = std::filesystem::temp_directory_path() / ("ff-village-save-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(pf::Prefs().Open(folder));
        // The store is reached through one shared accessor, so keys from an earlier row could
        // still be there. It has to be empty, because the presence of a key is read below as proof
        // that this row made a save.
        pf::Prefs().DeleteAll();
        ::Save& save = engine.CreateNode("Save", systems.get()).Add<::Save>();
        save.Manager = manager;
        manager->Save = save;
    }
    void TearDown() override {
        // The order matters: the folder may only be removed when no write is pending, and the
        // world is taken down last, in reverse of set-up.
        pf::Prefs().WaitForWrites(); // the store's last save lands before its folder goes
        std::filesystem::remove_all(folder);
        UnitPeopleTest::TearDown();
    }
    std::filesystem::path folder;
};

TEST_P(VillageSaveTest, AVillageActionSavesWhereTheAvatarIsAndABirthCostsGrowthAfterTheSave) {
    const SaveCase c = GetParam();
    if (!c.avatarThere) stand(at(7, 3));
    UnitPeople& p = person(at(3, 3), c.role, c.carried);
    ControlVillage* v = nullptr;
    // Converted to a string because comparing two char pointers would compare addresses and not
    // text.
    if (std::string(c.action) == "found") {
        replace(4, 3, nullptr);
        ASSERT_TRUE(p.ActionToTile(at(4, 3)));
        // A newly founded village is looked up by its continent's number, as ActionToTile only
        // reports whether it succeeded.
        v = data->ArrayVillage[1].get();
        ASSERT_TRUE(v);
    } else {
        v = &village(5, 3, 1.5f);
        p.ActionToObject(*v->ThisColliderCheck);
    }
    // An exact comparison is possible because the growth values here are multiples of 0.25, which
    // a float holds without rounding.
    EXPECT_EQ(v->float成長値, c.growth);

    const pf::SettingsStore& store = pf::Prefs();
    // NaN in a row means that no save is expected. It has to be tested with isnan, since NaN does
    // not compare equal even to itself.
    EXPECT_EQ(store.HasKey("IINTCOUNTTILE"), !std::isnan(c.savedGrowth));
    // Without a save there are no arrays to read, and the checks below would index into missing
    // data.
    if (std::isnan(c.savedGrowth)) return;
    const std::vector<float> growth = PrefsArray::GetFloatArray(store, "FLOATVILLAGE成長値");
    ASSERT_EQ(growth.size(), static_cast<size_t>(kContinents));
    EXPECT_EQ(growth[1], c.savedGrowth);
    // Founding with wood gives a bonfire too, so all rows that save share this type.
    EXPECT_EQ(PrefsArray::GetStringArray(store, "ENUMVILLAGE")[1], "Bonfire");
    EXPECT_EQ(store.GetInt("INTCOUNTPEOPLE"), c.savedPeople);
}

constexpr float kNotSaved = std::numeric_limits<float>::quiet_NaN();
// Feeding is the one action here whose live and saved growth differ. The newborn joins the list,
// the save records 1.5 with two people, and then the birth takes 0.25, leaving 1.25. Building adds
// its 0.25 before the save, so 1.75 appears in both. Crafting changes the growth without saving at
// all.
INSTANTIATE_TEST_SUITE_P(
    Actions, VillageSaveTest,
    ::testing::Values(SaveCase{"found", R::Management, I::Wood, true, 1.0f, 1.0f, 1},
                      SaveCase{"feed", R::Management, I::Meat, true, 1.25f, 1.5f, 2}, // the newborn counts
                      SaveCase{"build", R::Management, I::Wood, true, 1.75f, 1.75f, 1},
                      SaveCase{"craft", R::Craft, I::Wood, true, 1.25f, kNotSaved, 0},
                      SaveCase{"found", R::Management, I::Wood, false, 1.0f, kNotSaved, 0},
                      SaveCase{"feed", R::Management, I::Meat, false, 1.25f, kNotSaved, 0},
                      SaveCase{"build", R::Management, I::Wood, false, 1.75f, kNotSaved, 0}));

TEST_F(UnitPeopleTest, MigrantsAndPeopleWithoutARoleDoNothingOnArrival) {
    ControlVillage& v = village(5, 3, 1.0f);
    ColliderCheck& stone = *replace(3, 4, "Stone");
    // Both people carry wood, which a manager could build with and a crafter could work on, so it
    // is the role alone that holds them back.
    for (EnumRole role : {EnumRole::Outcast, EnumRole::Nothing}) {
        UnitPeople& p = person(at(3, 3), role, EnumItem::Wood);
        p.ActionToObject(*v.ThisColliderCheck);
        p.ActionToObject(stone);
        EXPECT_EQ(item(p), EnumItem::Wood);
        EXPECT_FALSE(p.ThisAnimator->GetBool("Action"));
    }
    EXPECT_FLOAT_EQ(v.float成長値, 1.0f);
    EXPECT_TRUE(at(3, 4).SlotObjectTerrain);
}

struct FoundCase {
    EnumRole role;
    EnumItem carried;
    bool villageThere;
    bool terrainOnTile;
    bool founded;
    EnumItem keeps;
};

class FoundingTest : public UnitPeopleTest, public ::testing::WithParamInterface<FoundCase> {};

TEST_P(FoundingTest, OnlyAManagerWithABuildingMaterialFoundsOnAFreeTileOfAContinentWithoutVillage) {
    const FoundCase c = GetParam();
    // The village stands at the opposite corner and leaves the tile itself free. A refusal
    // therefore comes from the continent already having a village and not from the tile being
    // taken.
    if (c.villageThere) village(1, 1);
    Tile& t = at(5, 1);
    replace(5, 1, c.terrainOnTile ? "Stone" : nullptr);
    UnitPeople& p = person(at(5, 2), c.role, c.carried);
    // The person stands on the neighbouring tile but counts as having entered this one, as it
    // would on arriving at its edge.
    p.SlotTileEnter = t;
    EXPECT_EQ(p.ActionToTile(t), c.founded);
    EXPECT_EQ(item(p), c.keeps);
    if (!c.founded) {
        // A refusal must not start the forced walk onto the tile, even in the row where the item
        // is dropped.
        EXPECT_FALSE(p.ThisColliderCheck->Tween強制移動);
        return;
    }
    ControlVillage* v = data->ArrayVillage[1].get();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->ThisColliderCheck->ThisTile.get(), &t);
    // The material decides the type: a LogItem founds a log house at once, while wood gives a
    // bonfire. Growth starts at 1.0.
    EXPECT_EQ(v->SlotEnumVillage, EnumVillage::LogHouse);
    EXPECT_FLOAT_EQ(v->float成長値, 1.0f);
    EXPECT_TRUE(p.ThisColliderCheck->Tween強制移動) << "walks onto its new village";
    // By this time the forced walk onto the village has led on to the action animation. The
    // announcement is checked only after three more seconds.
    run(2.2f);
    EXPECT_TRUE(p.ThisAnimator->GetBool("Action"));
    run(3.0f);
    EXPECT_EQ(text->TextCelebrate->text, "集落設置！");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FoundingTest,
    ::testing::Values(FoundCase{R::Management, I::LogItem, false, false, true, I::Nothing},
                      FoundCase{R::Management, I::LogItem, true, false, false, I::LogItem},
                      FoundCase{R::Management, I::LogItem, false, true, false, I::LogItem},
                      FoundCase{R::Gathering, I::LogItem, false, false, false, I::LogItem},
                      FoundCase{R::Management, I::Nothing, false, false, false, I::Nothing},
                      // Not a building material: dropped.
                      FoundCase{R::Management, I::Meat, false, false, false, I::Nothing}));

// --- Roles

struct RoleCase {
    EnumRole from;
    bool withVillage;
    // Used only when there is a village; rows without one hold 0 here.
    float growth;
    EnumRole to;
};

class RoleCycleTest : public UnitPeopleTest, public ::testing::WithParamInterface<RoleCase> {};

// With a village the cycle runs from gathering through management and craft, and on to outcast if
// the village has grown enough, then back to gathering. Without a village, management and craft
// both lead straight back to gathering. A person with no role stays without one.
TEST_P(RoleCycleTest, TheRoleChangesByTheCycle) {
    const RoleCase c = GetParam();
    if (c.withVillage) village(5, 3, c.growth);
    UnitPeople& p = person(at(3, 3), c.from, EnumItem::Wood);
    p.RoleChange();
    EXPECT_EQ(p.ThisEnumRole, c.to);
    EXPECT_EQ(item(p), EnumItem::Wood) << "the item is kept";
}

// The two craft rows with a village fix the limit for migrants: growth of 2.0 is enough, while
// 1.99 sends the crafter back to gathering.
INSTANTIATE_TEST_SUITE_P(Table, RoleCycleTest,
                         ::testing::Values(RoleCase{R::Management, true, 1.0f, R::Craft},
                                           RoleCase{R::Management, false, 0.0f, R::Gathering},
                                           RoleCase{R::Gathering, false, 0.0f, R::Management},
                                           RoleCase{R::Craft, true, 2.0f, R::Outcast},
                                           RoleCase{R::Craft, true, 1.99f, R::Gathering},
                                           RoleCase{R::Craft, false, 0.0f, R::Gathering},
                                           RoleCase{R::Outcast, true, 2.0f, R::Gathering},
                                           RoleCase{R::Nothing, true, 1.0f, R::Nothing}));

TEST_F(UnitPeopleTest, ARoleChangeSpinsThePersonInPlaceAndNamesTheNewRole) {
    ColliderCheck& stone = *replace(3, 5, "Stone");
    UnitPeople& p = person(at(3, 3), EnumRole::Outcast);
    p.SetFollowOutcast(2);
    // Gives the person a goal and a marker before the change, so that the test can see the first
    // cleared and the second hidden.
    p.SlotTransform目標 = nodeOf(stone);
    pf::Node& n = nodeOf(p);
    p.RoleChange();
    EXPECT_FALSE(p.SlotTransform目標);
    ASSERT_TRUE(p.SlotTween);
    ASSERT_TRUE(p.SlotFollowPop);
    EXPECT_FALSE(p.SlotFollowPop->node().activeSelf()) << "hidden, not destroyed";
    EXPECT_EQ(text->TextNameObject->text, "採集者");
    EXPECT_EQ(text->DisCommon->text, data->ArrayRoleDis[static_cast<size_t>(EnumRole::Gathering)]);

    const glm::vec3 before = n.position();
    // The spin lasts between 0.4 and 0.6 seconds. At this point it is still running and holds the
    // person in place; after the next 0.2 seconds the tween is gone and walking can resume.
    run(0.4f);
    EXPECT_LT(glm::length(n.position() - before), 1e-4f) << "stands while it spins";
    run(0.2f);
    EXPECT_FALSE(p.SlotTween);
    run(0.5f);
    EXPECT_GT(glm::length(n.position() - before), 0.1f) << "walks again";
}
