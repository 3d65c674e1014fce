/*
 * Saves worlds through the game's own scene and loads them again, comparing what a player would
 * see before and after. A typical test starts the scene on an empty store, which generates a
 * world, changes it, calls SaveAll, sometimes edits the stored values, and starts the scene again.
 * That second start either loads the save or refuses it and generates a new world. The store, the
 * log sink and the random seed are shared by the whole program, so the fixture sets them for each
 * test, and snapshots hold plain values because a second start replaces the first world.
 */
#include "persistence/Save.h"
#include "TestFolder.h"
#include "core/Data.h"
#include "core/Manager.h"
#include "interaction/SystemText.h"
#include "persistence/PrefsArray.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/services/Resources.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Label.h"
#include "scene/SampleScene.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlItem.h"
#include "units/ControlVillage.h"
#include "units/Player.h"
#include "units/UnitAnimal.h"
#include "units/UnitPeople.h"
#include "units/UnitWeather.h"
#include "world/CreateMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(FIRSTFOLK_TEST_DIR) / ".." / "data";

// Every key a save writes.
const char* const kSaveKeys[] = {"intCost",          "intReward",      "boolGameClear",  "int大陸数",
                                 "IINTCOUNTTILE",    "NO大陸",         "NO標高",         "ENUM気候",
                                 "ENUMTERRAIN",      "ENUMANIMAL",     "ENUMWEATHER",    "ENUMANIMAL方向",
                                 "ENUMWEATHER方向",  "INTCOUNTPEOPLE", "INT座標XPEOPLE", "INT座標ZPEOPLE",
                                 "ENUMROLE",         "ENUMITEM",       "ENUMVILLAGE",    "FLOATVILLAGE成長値",
                                 "FLOATVILLAGEFLAG", "NoContinent"};

// The defaults describe a bare tile, so an empty slot on both sides compares equal. Equality
// covers every field and is exact for the floats: a height or growth that comes back slightly
// rounded counts as a difference.
struct TileState {
    int continent = 0;
    int altitude = 0;
    EnumClimate climate = EnumClimate::Nothing;
    float height = 0.0f;
    EnumTerrain terrain = EnumTerrain::Nothing;
    EnumVillage village = EnumVillage::Nothing;
    float growth = 0.0f;
    EnumAnimal animal = EnumAnimal::Nothing;
    EnumMove animalDirection = EnumMove::Nothing;
    EnumWeather weather = EnumWeather::Nothing;
    EnumMove weatherDirection = EnumMove::Nothing;
    friend bool operator==(const TileState&, const TileState&) = default;
};

// A person is known by the grid coordinates of the tile entered, -1 and -1 when there is none, and
// not by exact position in the world.
struct PersonState {
    int x = 0;
    int z = 0;
    EnumRole role = EnumRole::Nothing;
    EnumItem item = EnumItem::Nothing;
    friend bool operator==(const PersonState&, const PersonState&) = default;
};

// What a world is made of, as the player would see it after a restart.
struct WorldState {
    int continents = 0;
    bool gameClear = false;
    // Column by column, in the order of ArrayTileAll, so the index also stands for the tile's
    // place in the saved arrays.
    std::vector<TileState> tiles;
    // The outer index is the continent, with the sea at 0, and the order within a list matters to
    // equality.
    std::vector<std::vector<PersonState>> people;
    std::vector<EnumVillage> villages;
    std::vector<int> flags;
    // Worked out from where the avatar stands, not from the tile it remembers.
    int avatarContinent = -1;
    friend bool operator==(const WorldState&, const WorldState&) = default;
};

// Lets gtest print a tile in readable form; it finds the operator because it stands in the same
// namespace as the type. WorldState has no such operator, which is why tests compare tiles one by
// one before comparing whole worlds.
std::ostream& operator<<(std::ostream& out, const TileState& t) {
    return out << "{continent " << t.continent << ", altitude " << t.altitude << ", "
               << pf::EnumName(t.climate) << ", y " << t.height << ", " << pf::EnumName(t.terrain) << "/"
               << pf::EnumName(t.village) << " " << t.growth << ", " << pf::EnumName(t.animal) << " "
               << pf::EnumName(t.animalDirection) << ", " << pf::EnumName(t.weather) << " "
               << pf::EnumName(t.weatherDirection) << "}";
}

// Gives each test its own folder and store and a scene that can be started repeatedly. Starting
// twice on the same store stands for closing the game and opening it again.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TestFolder("ff-save");
        // Goes before Open: a save left by an interrupted run would otherwise be loaded where the
        // test expects a generated world.
        fs::remove_all(folder);
        ASSERT_TRUE(pf::Prefs().Open(folder));
        pf::Resources::SetRoot(kData);
        // Seeded once per test and not at each start, so the first world is the same in every run
        // while a later generated one carries on from the state reached.
        pf::Random::Seed(11);
        // Collects errors only. The lambda holds this, so TearDown has to take the sink away
        // before the fixture is destroyed.
        pf::Log::SetSink([this](pf::Log::Level level, std::string_view line) {
            // Copies the text, since a string_view does not keep the line alive after the call.
            if (level == pf::Log::Level::Error) errors.emplace_back(line);
        });
        RegisterSampleScene(engine);
    }
    void TearDown() override {
        pf::Log::SetSink(nullptr);
        pf::Log::SetFile({});
        pf::Prefs().WaitForWrites(); // the store's last save lands before its folder goes
        fs::remove_all(folder);
    }

    // A fresh scene, as at a launch of the game, through its start-up.
    Manager& start() {
        // Uses EXPECT here and below because ASSERT returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(engine.LoadSceneNow(kSampleScene));
        Manager& m = *FindManager(engine);
        // A frame of zero length runs the start-up without letting game time pass, so nothing has
        // moved when a test takes its snapshot.
        engine.Frame(0.0f);
        EXPECT_TRUE(m.boolStartGame);
        return m;
    }

    // Tells a loaded world from a generated one. Tests need this because start() gives a playable
    // world in both cases, and a refused save would otherwise show only as differing tiles.
    static bool generated(const Manager& m) {
        // Generation draws section lines; a loaded world has none.
        for (const auto& column : m.CreateMap->ArrayTileAll生成状態)
            for (const std::string& state : column)
                if (state == "仕切り") return true;
        return false;
    }

    // Flattens the live scene into plain values that outlast it. It reads the objects themselves
    // and not the store, so comparing two results checks saving and loading together.
    static WorldState state(const Manager& m) {
        const CreateMap& map = *m.CreateMap;
        WorldState w;
        w.continents = map.int大陸数;
        w.gameClear = map.boolGameClear;
        for (const auto& column : map.ArrayTileAll) {
            for (const pf::Ref<Tile>& ref : column) {
                const Tile& tile = *ref;
                TileState t;
                t.continent = tile.NoContinent;
                t.altitude = tile.intAltitude;
                t.climate = tile.SlotEnumClimate;
                // Taken from the node and not computed from the altitude, so a tile with the right
                // number at the wrong height is noticed.
                t.height = tile.node().position().y;
                // An empty slot leaves the defaults in place. Terrain without a village keeps
                // village Nothing and growth 0.
                if (const ColliderCheck* c = tile.SlotObjectTerrain.get()) {
                    t.terrain = c->ThisEnumTerrain;
                    if (const ControlVillage* v = c->ThisControlVillage.get()) {
                        t.village = v->SlotEnumVillage;
                        t.growth = v->float成長値;
                    }
                }
                if (const ColliderCheck* c = tile.SlotObjectAnimal.get()) {
                    t.animal = c->ThisUnitAnimal->SlotEnumAnimal;
                    t.animalDirection = c->SlotEnumMoveDirection;
                }
                if (const ColliderCheck* c = tile.SlotObjectWeather.get()) {
                    t.weather = c->ThisUnitWeather->SlotEnumWeather;
                    t.weatherDirection = c->SlotEnumMoveDirection;
                }
                w.tiles.push_back(t);
            }
        }
        for (const auto& list : map.ListListPeopleContinent) {
            // Adds a list even for a continent without people, so that the index remains the
            // continent number.
            std::vector<PersonState>& out = w.people.emplace_back();
            for (const pf::Ref<UnitPeople>& p : list) {
                // Someone just born has no tile yet and is recorded at -1, -1.
                const Tile* tile = p->SlotTileEnter.get();
                out.push_back({tile ? tile->int座標X : -1, tile ? tile->int座標Z : -1, p->ThisEnumRole,
                               p->ThisControlItem->SlotEnumItem});
            }
        }
        // The sea's entry is null; it becomes Nothing so that the list still lines up with the
        // continent numbers.
        for (const pf::Ref<ControlVillage>& v : m.Data->ArrayVillage)
            w.villages.push_back(v ? v->SlotEnumVillage : EnumVillage::Nothing);
        w.flags = m.Data->ArrayVillageFlag;
        // The avatar is put on a tile by position; its own tile follows at the first step.
        const glm::vec3 p = m.Player->node().position();
        // Rounds to the nearest tile centre, so a position 2.9 tile widths along belongs to column
        // 3. The avatar must stand over the grid, as the indices are not checked.
        const int x = static_cast<int>(std::lround(p.x / CreateMap::FLOAT_SCALE_WORLD));
        const int z = static_cast<int>(std::lround(p.z / CreateMap::FLOAT_SCALE_WORLD));
        w.avatarContinent = map.ArrayTileAll[x][z]->NoContinent;
        return w;
    }

    // Reads the keys of a save into text for comparison. The store is a parameter so that a kept
    // copy can be read in the same way as the live one.
    static std::map<std::string, std::string> savedValues(const pf::SettingsStore& store = pf::Prefs()) {
        std::map<std::string, std::string> values;
        for (const char* key : kSaveKeys) {
            // A key that holds no string gives back the \x01 fallback and is then read as an
            // integer, so 9 becomes "int 9". A value that changed its type therefore differs too,
            // and a missing key is told apart from an empty one.
            values[key] = !store.HasKey(key) ? "absent"
                          : store.GetString(key, "\x01").starts_with('\x01')
                              ? "int " + std::to_string(store.GetInt(key))
                              : store.GetString(key);
        }
        return values;
    }

    // Populates a generated world with every kind of object and person.
    void populate(Manager& m) {
        CreateMap& map = *m.CreateMap;
        // Continents 1 and 2 are indexed below, and 0 is the sea, so at least three are needed.
        ASSERT_GE(map.int大陸数, 3);
        map.PutDemo();
        // Animals and weather share one counter and take the directions in turn, so all four occur
        // once there are four such objects, and a direction lost or swapped by the save shows.
        const EnumMove directions[] = {EnumMove::Up, EnumMove::Down, EnumMove::Left, EnumMove::Right};
        int turn = 0;
        for (const auto& column : map.ArrayTileAll) {
            for (const pf::Ref<Tile>& tile : column) {
                if (ColliderCheck* a = tile->SlotObjectAnimal.get())
                    a->SlotEnumMoveDirection = directions[turn++ % 4];
                if (ColliderCheck* w = tile->SlotObjectWeather.get())
                    w->SlotEnumMoveDirection = directions[turn++ % 4];
            }
        }
        // Starts at 1 because slot 0 belongs to the sea and holds no village.
        for (size_t k = 1; k < m.Data->ArrayVillage.size(); ++k) {
            // Multiples of 0.25 are exact in a float, and each village gets its own, so mixed-up
            // slots are noticed. The flags below run 1, 2, 0, 1 and so on.
            m.Data->ArrayVillage[k]->float成長値 = 0.25f * static_cast<float>(k);
            m.Data->ArrayVillageFlag[k] = static_cast<int>(k % 3);
        }
        // A migrant, whose own tile the load must give back.
        map.ListListPeopleContinent[2].front()->ThisEnumRole = EnumRole::Outcast;
        // One carries in the hand, one overhead.
        map.ListListPeopleContinent[1][0]->ThisControlItem->GetItem(EnumItem::Spear);
        map.ListListPeopleContinent[1][1]->ThisControlItem->GetItem(EnumItem::PotWheat);
        // These three values are chosen to differ from what a world without a save would be
        // expected to hold, so a value that is not loaded cannot pass by chance.
        map.boolGameClear = true;
        m.intReward = 3;
        m.intCost = 9;
    }

    // The avatar stands on a tile as tile entry would leave it.
    static void standOn(Manager& m, Tile& tile) {
        // Sets both the tile and the position: the stored continent follows the tile, while
        // state() looks at the position, and the two have to agree.
        m.Player->SlotTileEnter = tile;
        m.Player->node().SetPosition(tile.node().position());
    }

    fs::path folder;
    // Gathers lines over all starts of a test, so a count of one means one error in the whole run.
    std::vector<std::string> errors;
    pf::Engine engine;
};

TEST_F(SaveTest, AFreshWorldComesBackWithTheSameGroundAndMesh) {
    Manager& first = start();
    ASSERT_TRUE(generated(first));
    // Continent 1 has nothing standing on it in a new world: a flag comes
    // back only with its continent's terrain, so this one comes back unsettled.
    first.Data->ArrayVillageFlag[1] = 2;
    WorldState before = state(first);
    before.flags[1] = 0;
    // Copies, not references, because the mesh they come from goes with the first scene.
    const std::vector<glm::vec3> vertices = first.CreateMap->meshWorld()->vertices();
    const std::vector<glm::vec4> colors = first.CreateMap->meshWorld()->colors();
    ASSERT_TRUE(first.Save->SaveAll());

    Manager& second = start();
    ASSERT_FALSE(generated(second));
    const WorldState after = state(second);
    ASSERT_EQ(after.tiles.size(), before.tiles.size());
    // Stops at the first differing tile and prints it, which says more than a failed comparison of
    // whole worlds.
    for (size_t j = 0; j < before.tiles.size(); ++j)
        ASSERT_EQ(after.tiles[j], before.tiles[j]) << "tile " << j;
    EXPECT_EQ(after, before);
    const pf::Mesh& mesh = *second.CreateMap->meshWorld();
    EXPECT_EQ(mesh.vertices(), vertices);
    EXPECT_EQ(mesh.colors(), colors);
    // The collider must hold the very mesh that is drawn, not an equal copy, or later changes to
    // the ground would reach only one of them.
    EXPECT_EQ(second.CreateMap->ColliderMeshWorld->mesh().get(), &mesh);
    EXPECT_FLOAT_EQ(second.CreateMap->floatAltitude変化率, 1.6666666f);

    // A loaded world lists every tile under its own continent, sea and peninsulas included.
    const CreateMap& map = *second.CreateMap;
    ASSERT_EQ(map.ListListTileContinent.size(), static_cast<size_t>(map.int大陸数));
    // Sorts the tile indices by continent in grid order. Since a tile's intFace is its index in
    // that order, both the members of each list and their sequence are checked.
    std::vector<std::vector<int>> expected(map.ListListTileContinent.size());
    for (size_t j = 0; j < before.tiles.size(); ++j)
        expected[static_cast<size_t>(before.tiles[j].continent)].push_back(static_cast<int>(j));
    for (size_t k = 0; k < expected.size(); ++k) {
        std::vector<int> faces;
        for (const pf::Ref<Tile>& t : map.ListListTileContinent[k])
            faces.push_back(t->intFace);
        EXPECT_EQ(faces, expected[k]) << "continent " << k;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(SaveTest, APopulatedWorldComesBackWithEveryObjectPersonAndVillage) {
    Manager& first = start();
    populate(first);
    CreateMap& map = *first.CreateMap;
    // A person born this instant has no tile yet and is not saved.
    map.PutObject(*map.ListListTileContinent[1].front(), "People");
    // Continent 2 and not 1, because 1 is also where an avatar without a usable stored continent
    // starts.
    standOn(first, *map.ListListTileContinent[2].back());
    WorldState before = state(first);
    // Takes the newborn off again: it was added last to continent 1, and the loaded world is
    // expected without it.
    before.people[1].pop_back();
    ASSERT_TRUE(first.Save->SaveAll());

    const pf::SettingsStore& store = pf::Prefs();
    // Counted after the newborn was removed, so the stored number must leave it out as well.
    size_t saved = 0;
    for (const auto& list : before.people)
        saved += list.size();
    EXPECT_EQ(store.GetInt("INTCOUNTPEOPLE"), static_cast<int>(saved));
    // The sea has no village: its slot saves as empty.
    EXPECT_EQ(PrefsArray::GetStringArray(store, "ENUMVILLAGE")[0], "Nothing");
    EXPECT_EQ(PrefsArray::GetFloatArray(store, "FLOATVILLAGE成長値")[0], 0.0f);
    EXPECT_EQ(store.GetInt("NoContinent"), 2);
    // Kept as text now because the second SaveAll writes over the same keys.
    const std::map<std::string, std::string> firstSave = savedValues();

    Manager& second = start();
    ASSERT_FALSE(generated(second));
    const WorldState after = state(second);
    for (size_t j = 0; j < before.tiles.size(); ++j)
        ASSERT_EQ(after.tiles[j], before.tiles[j]) << "tile " << j;
    // Compared before the whole world so that a failure points at the people.
    EXPECT_EQ(after.people, before.people);
    EXPECT_EQ(after, before);
    EXPECT_EQ(second.intCost, 9);
    EXPECT_EQ(second.intReward, 3);
    for (size_t k = 1; k < second.Data->ArrayVillage.size(); ++k)
        EXPECT_FLOAT_EQ(second.Data->ArrayVillage[k]->float成長値, 0.25f * static_cast<float>(k));

    // Saving the loaded world writes the very same save.
    const glm::vec3 at = second.Player->node().position();
    // After loading, the avatar has a position but no tile until its first step. Giving it the
    // tile below lets the second save work out the continent anew instead of leaving the old
    // value.
    standOn(second, *second.CreateMap->ArrayTileAll[static_cast<size_t>(std::lround(at.x / 5.0f))]
                                                   [static_cast<size_t>(std::lround(at.z / 5.0f))]);
    ASSERT_TRUE(second.Save->SaveAll());
    const std::map<std::string, std::string> secondSave = savedValues();
    for (const auto& [key, value] : firstSave)
        EXPECT_EQ(secondSave.at(key), value) << key;
    EXPECT_TRUE(errors.empty());
}

TEST_F(SaveTest, WhatPeopleCarryIsSavedByName) {
    Manager& first = start();
    populate(first);
    const auto& people = first.CreateMap->ListListPeopleContinent;
    ASSERT_TRUE(first.Save->SaveAll());
    const std::vector<std::string> items = PrefsArray::GetStringArray(pf::Prefs(), "ENUMITEM");
    const std::vector<std::string> roles = PrefsArray::GetStringArray(pf::Prefs(), "ENUMROLE");
    // The sea holds nobody, so continent 1's people come first.
    ASSERT_GE(items.size(), 3u);
    // The order follows the people list: populate gave the first a Spear and the second a
    // PotWheat, and the third holds nothing, which still takes up an entry.
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 3),
              (std::vector<std::string>{"Spear", "PotWheat", "Nothing"}));
    // The arrays about people run in parallel, so the same index means the same person in each.
    EXPECT_EQ(roles[0], pf::EnumName(people[1][0]->ThisEnumRole));
}

TEST_F(SaveTest, LandSunkBelowTheSeaOrRaisedPastEightComesBack) {
    Manager& first = start();
    CreateMap& map = *first.CreateMap;
    Tile& low = *map.ListListTileContinent[1].front();
    Tile& high = *map.ListListTileContinent[1].back();
    // Set directly to reach values outside the usual heights; the calls to ChangeMeshAltitude then
    // bring the ground into line, and they have to come before the snapshot.
    low.intAltitude = -1;
    high.intAltitude = 11;
    map.ChangeMeshAltitude(low);
    map.ChangeMeshAltitude(high);
    const int highFace = high.intFace;
    const WorldState before = state(first);
    ASSERT_TRUE(first.Save->SaveAll());

    Manager& second = start();
    ASSERT_FALSE(generated(second));
    EXPECT_EQ(state(second).tiles, before.tiles);
    const std::vector<glm::vec3>& vertices = second.CreateMap->meshWorld()->vertices();
    // Checks the loaded mesh as well as the tile: altitude 11 puts each corner of that face at
    // about 18.33.
    for (int v : second.CreateMap->CheckVerticesFromFace(highFace))
        EXPECT_FLOAT_EQ(vertices[static_cast<size_t>(v)].y, 11 * 1.6666666f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SaveTest, AnAvatarWithoutATileKeepsTheLastStoredContinentOrGoesToTheFirst) {
    // The second round starts from the save left by the first, so the key has to be deleted there
    // or the 3 would still be found. The first round relies on the seeded world having a continent
    // 3.
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "continent 3 stored" : "none stored");
        Manager& first = start();
        first.Player->SlotTileEnter = nullptr;
        if (stored)
            pf::Prefs().SetInt("NoContinent", 3);
        else
            pf::Prefs().DeleteKey("NoContinent");
        ASSERT_TRUE(first.Save->SaveAll());
        // With no tile to go by, saving must leave the key as it is: a stored 3 remains and a
        // missing key is not created.
        EXPECT_EQ(pf::Prefs().GetInt("NoContinent", -1), stored ? 3 : -1);
        EXPECT_EQ(state(start()).avatarContinent, stored ? 3 : 1);
    }
}

TEST_F(SaveTest, AStoredContinentThatIsNoLandOfTheWorldStartsOnTheFirst) {
    Manager& first = start();
    const int continents = first.CreateMap->int大陸数;
    ASSERT_GE(continents, 3);
    ASSERT_TRUE(first.Save->SaveAll());
    // 0 is the sea: the avatar would start with no tile and fall for ever.
    for (const int stored : {0, -1, continents, 99}) {
        SCOPED_TRACE(stored);
        // Only this key changes between rounds. Land runs from 1 to continents - 1, so the value
        // equal to continents is the first one past the end.
        pf::Prefs().SetInt("NoContinent", stored);
        Manager& second = start();
        ASSERT_FALSE(generated(second));
        // A bad start continent is no reason to refuse the save: the world is loaded, without an
        // error, and only the avatar's place is replaced.
        EXPECT_EQ(state(second).avatarContinent, 1);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(SaveTest, AltitudesAtTheLimitsOfAnIntAreBroughtWithinReach) {
    Manager& first = start();
    ASSERT_TRUE(first.Save->SaveAll());
    std::vector<int> altitudes = PrefsArray::GetIntArray(pf::Prefs(), "NO標高");
    // Entries 0 and 1 are the first two tiles of column 0, read back below as [0][0] and [0][1].
    altitudes[0] = std::numeric_limits<int>::max();
    altitudes[1] = std::numeric_limits<int>::min();
    PrefsArray::SetIntArray(pf::Prefs(), "NO標高", altitudes);

    Manager& second = start();
    ASSERT_FALSE(generated(second));
    Tile& high = *second.CreateMap->ArrayTileAll[0][0];
    Tile& low = *second.CreateMap->ArrayTileAll[0][1];
    // Brought to the nearest limit and not refused, so one extreme altitude does not cost the
    // player the world.
    EXPECT_EQ(high.intAltitude, Tile::kAltitudeReach);
    EXPECT_EQ(low.intAltitude, -Tile::kAltitudeReach);
    EXPECT_TRUE(std::isfinite(high.node().position().y));
    // The next change stays within reach instead of overflowing.
    for (int i = 0; i < 20; ++i) {
        high.ChangeAltitude();
        low.ChangeAltitude();
        EXPECT_LE(high.intAltitude, Tile::kAltitudeReach);
        EXPECT_GE(low.intAltitude, -Tile::kAltitudeReach);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(SaveTest, ALoadedMigrantKnowsItsTile) {
    Manager& first = start();
    populate(first);
    ASSERT_TRUE(first.Save->SaveAll());
    Manager& second = start();
    const UnitPeople& migrant = *second.CreateMap->ListListPeopleContinent[2].front();
    ASSERT_EQ(migrant.ThisEnumRole, EnumRole::Outcast);
    // Unlike the avatar, a loaded person has its tile right after start-up, before taking any
    // step.
    ASSERT_TRUE(migrant.SlotTileEnter);
    EXPECT_EQ(migrant.SlotTileEnter->NoContinent, 2);
    EXPECT_TRUE(migrant.SlotFollowPop) << "and shows where it is going at once";
}

TEST_F(SaveTest, ASaveWithNoLandOnTheFirstContinentStartsANewWorld) {
    Manager& first = start();
    ASSERT_TRUE(first.Save->SaveAll());
    pf::SettingsStore& store = pf::Prefs();
    std::vector<int> continents = PrefsArray::GetIntArray(store, "NO大陸");
    // Turns continent 1 into sea. Every number is still within range, so looking at the entries
    // one by one finds nothing; the load has to notice that no tile is left for the avatar's
    // fallback continent.
    for (int& k : continents)
        if (k == 1) k = 0;
    PrefsArray::SetIntArray(store, "NO大陸", continents);
    Manager& second = start();
    EXPECT_TRUE(generated(second));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no tile lies on continent 1"), std::string::npos) << errors[0];
}

// One way of spoiling a good save. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct DamageCase {
    const char* name;
    const char* key; // named in the error line and left as it was in the store
    // Runs after SaveAll and before the second start, on the store that start will read.
    std::function<void(pf::SettingsStore&)> damage;
};

class DamagedSaveTest : public SaveTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSaveTest, StartsANewWorldWithOneErrorLineAndKeepsTheSave) {
    // The save is made from a full world with the avatar on continent 2, so that ending up on
    // continent 1 later shows that nothing of the refused save was used for it.
    Manager& first = start();
    populate(first);
    standOn(first, *first.CreateMap->ListListTileContinent[2].front());
    ASSERT_TRUE(first.Save->SaveAll());
    pf::SettingsStore& store = pf::Prefs();
    ASSERT_EQ(store.GetInt("NoContinent"), 2);
    GetParam().damage(store);
    // The key may hold text, an integer or nothing, so it is recorded both ways. The fallbacks
    // "int" and -12345 mark the reading that does not fit, and "absent" marks a deleted key.
    const std::string damaged =
        store.HasKey(GetParam().key) ? store.GetString(GetParam().key, "int") : std::string("absent");
    const int damagedInt = store.GetInt(GetParam().key, -12345);
    const std::map<std::string, std::string> refused = savedValues();

    Manager& second = start();
    EXPECT_TRUE(generated(second));
    EXPECT_FALSE(second.CanvasGroupTitle);
    const CreateMap& map = *second.CreateMap;
    EXPECT_EQ(map.ArrayTileAll.size(), 32u);
    EXPECT_GE(map.int大陸数, 2);
    EXPECT_EQ(state(second).avatarContinent, 1);
    // One entry for each continent of the new world, the sea included, so no villages from the
    // refused save are mixed in.
    EXPECT_EQ(second.Data->ArrayVillage.size(), static_cast<size_t>(map.int大陸数));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the saved world cannot be loaded"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().key), std::string::npos) << errors[0];
    // Refusing must not write: the spoiled value is still in the store, unchanged, until the next
    // save.
    EXPECT_EQ(store.HasKey(GetParam().key) ? store.GetString(GetParam().key, "int") : std::string("absent"),
              damaged);
    EXPECT_EQ(store.GetInt(GetParam().key, -12345), damagedInt);

    // The whole refused store is kept beside the store file, named by the
    // time, and the player is told so on screen, with where.
    const fs::path copy = store.KeptCopy();
    // Stops here if no copy was made, since searching for an empty path in the error line would
    // succeed without proving anything.
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy.parent_path(), folder);
    EXPECT_TRUE(copy.filename().string().starts_with("settings.txt.refused-")) << copy;
    EXPECT_NE(errors[0].find(copy.string()), std::string::npos) << errors[0];
    const pf::Label& notice = *second.SystemText->TextNotice;
    EXPECT_TRUE(notice.node().activeInHierarchy());
    EXPECT_NE(notice.text.find("保存された世界を開けなかった"), std::string::npos) << notice.text;
    // The notice gives the file name, while the log line above has the full path.
    EXPECT_NE(notice.text.find(copy.filename().string()), std::string::npos) << notice.text;

    // The next save replaces the store's world, never the copy.
    ASSERT_TRUE(second.Save->SaveAll());
    // A store is opened by folder and reads settings.txt there, so the copy is given that name in
    // a folder of its own. It is then read as a real store, which shows that it can still be used
    // and not only that the file exists.
    const fs::path other = folder / "other";
    fs::create_directories(other);
    fs::copy_file(copy, other / "settings.txt");
    pf::SettingsStore kept;
    ASSERT_TRUE(kept.Open(other));
    EXPECT_EQ(kept.HasKey(GetParam().key) ? kept.GetString(GetParam().key, "int") : std::string("absent"),
              damaged);
    EXPECT_EQ(kept.GetInt(GetParam().key, -12345), damagedInt);
    // Compares all the keys, so the copy holds the refused world whole and nothing from the save
    // just made.
    EXPECT_EQ(savedValues(kept), refused);
}

std::vector<int> ints(const pf::SettingsStore& store, const char* key) {
    return PrefsArray::GetIntArray(store, key);
}

std::vector<std::string> texts(const pf::SettingsStore& store, const char* key) {
    return PrefsArray::GetStringArray(store, key);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSaveTest,
    ::testing::Values(
        DamageCase{"OtherGridSize", "IINTCOUNTTILE",
                   [](pf::SettingsStore& s) { s.SetInt("IINTCOUNTTILE", 900); }},
        DamageCase{"NoContinentCount", "int大陸数", [](pf::SettingsStore& s) { s.DeleteKey("int大陸数"); }},
        DamageCase{"ContinentsCutShort", "NO大陸",
                   [](pf::SettingsStore& s) {
                       // The array cases read the valid array, change it and write it back, so the
                       // encoding stays good and only the intended defect can cause the refusal.
                       // Here half the tiles are missing.
                       std::vector<int> v = ints(s, "NO大陸");
                       v.resize(v.size() / 2);
                       PrefsArray::SetIntArray(s, "NO大陸", v);
                   }},
        DamageCase{"ContinentOutOfRange", "NO大陸",
                   [](pf::SettingsStore& s) {
                       std::vector<int> v = ints(s, "NO大陸");
                       v[40] = 99;
                       PrefsArray::SetIntArray(s, "NO大陸", v);
                   }},
        DamageCase{"ContinentJustPastTheCount", "NO大陸",
                   [](pf::SettingsStore& s) {
                       std::vector<int> v = ints(s, "NO大陸");
                       // The count itself is the first number not allowed: with 5 continents the
                       // valid ones are 0 to 4. A check using > instead of >= would let it
                       // through.
                       v[40] = s.GetInt("int大陸数");
                       PrefsArray::SetIntArray(s, "NO大陸", v);
                   }},
        DamageCase{"AltitudesNotBase64", "NO標高",
                   [](pf::SettingsStore& s) { s.SetString("NO標高", "@@@@"); }},
        DamageCase{"UnknownClimate", "ENUM気候",
                   [](pf::SettingsStore& s) {
                       std::vector<std::string> v = texts(s, "ENUM気候");
                       // One unknown name among good ones is enough to refuse the whole save; it
                       // is not replaced by Nothing.
                       v[5] = "Tundra";
                       PrefsArray::SetStringArray(s, "ENUM気候", v);
                   }},
        DamageCase{"TerrainAsNumbers", "ENUMTERRAIN",
                   [](pf::SettingsStore& s) {
                       // A well-formed array of the wrong type: names are expected under this key,
                       // not integers.
                       PrefsArray::SetIntArray(s, "ENUMTERRAIN", {1, 2, 3});
                   }},
        DamageCase{"DirectionsInLowerCase", "ENUMWEATHER方向",
                   [](pf::SettingsStore& s) {
                       std::vector<std::string> v = texts(s, "ENUMWEATHER方向");
                       // Names are matched by case. The edit needs weather that moves Up, which
                       // the turn of directions in populate provides; without any, the save would
                       // stay valid.
                       for (std::string& d : v)
                           if (d == "Up") d = "up";
                       PrefsArray::SetStringArray(s, "ENUMWEATHER方向", v);
                   }},
        DamageCase{"MorePeopleThanSaved", "INTCOUNTPEOPLE",
                   [](pf::SettingsStore& s) { s.SetInt("INTCOUNTPEOPLE", s.GetInt("INTCOUNTPEOPLE") + 1); }},
        DamageCase{"PersonOffTheGrid", "INT座標XPEOPLE",
                   [](pf::SettingsStore& s) {
                       std::vector<int> v = ints(s, "INT座標XPEOPLE");
                       // The grid has columns 0 to 31, so 32 is the first one outside.
                       v.back() = 32;
                       PrefsArray::SetIntArray(s, "INT座標XPEOPLE", v);
                   }},
        DamageCase{"PersonLeftOfTheGrid", "INT座標XPEOPLE",
                   [](pf::SettingsStore& s) {
                       std::vector<int> v = ints(s, "INT座標XPEOPLE");
                       // The other edge: a check of the upper limit alone would let -1 through as
                       // an index.
                       v.back() = -1;
                       PrefsArray::SetIntArray(s, "INT座標XPEOPLE", v);
                   }},
        DamageCase{"VillagesCutShort", "ENUMVILLAGE",
                   [](pf::SettingsStore& s) { PrefsArray::SetStringArray(s, "ENUMVILLAGE", {"Nothing"}); }},
        DamageCase{"GrowthNotANumber", "FLOATVILLAGE成長値",
                   [](pf::SettingsStore& s) {
                       std::vector<float> v = PrefsArray::GetFloatArray(s, "FLOATVILLAGE成長値");
                       // Slot 1 is the first village on land. NaN compares false with every
                       // number, so a test such as value < 0 would not catch it.
                       v[1] = std::numeric_limits<float>::quiet_NaN();
                       PrefsArray::SetFloatArray(s, "FLOATVILLAGE成長値", v);
                   }},
        // The flags are an integer array although their key says otherwise.
        DamageCase{"FlagsAsFloats", "FLOATVILLAGEFLAG",
                   [](pf::SettingsStore& s) {
                       // Length and values are plausible, so only the element type can give the
                       // array away.
                       PrefsArray::SetFloatArray(
                           s, "FLOATVILLAGEFLAG",
                           std::vector<float>(ints(s, "FLOATVILLAGEFLAG").size(), 1.0f));
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

} // namespace
