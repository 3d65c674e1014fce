/*
 * Checks what CreateMap::PutObject builds for each kind name: where the clone hangs, which slot or
 * list takes it, how the ground is tinted and when it grows in. The fixture lays out three
 * continents by hand, so a tile's continent, climate and altitude follow from its coordinates.
 * Terrain, animals and weather register on their tile, while people join a list for their
 * continent. The last test runs PutDemo over the same world and checks every tile against the data
 * tables.
 */
#include "WorldTestScene.h"

#include "units/ColliderCheck.h"
#include "units/ControlVillage.h"
#include "units/UnitAnimal.h"
#include "units/UnitPeople.h"
#include "units/UnitWeather.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A hand-made world: three rectangular continents (prairie, cold, desert) on
// a 32-wide grid, raised and coloured, with the village tables in place.
class PutObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random choices repeat from run to run.
        pf::Random::Seed(3);
        CreateMap& map = *scene.map;
        map.CreateTileAll();
        // Four entries for three continents: index 0 stands for the ocean, so a continent's number
        // can be used directly as an index.
        map.ListListTileContinent.assign(4, {});
        map.ListListPeopleContinent.assign(4, {});
        map.int大陸数 = 4;
        const EnumClimate climates[4] = {EnumClimate::Ocean, EnumClimate::Prairie, EnumClimate::Cold,
                                         EnumClimate::Desert};
        // Tiles grouped by altitude, the index being the altitude itself, as MeshAltitude takes
        // them.
        std::vector<std::vector<pf::Ref<Tile>>> groups(9);
        for (int X = 0; X < 32; ++X)
            for (int Z = 0; Z < 32; ++Z) {
                Tile& t = scene.tile(X, Z);
                // Z picks the continent in bands of ten: (5, 14) gives 1 + 12 / 10 = 2 and (7, 25)
                // gives 1 + 23 / 10 = 3. The tests rely on these numbers.
                const int k = X >= 2 && X < 10 && Z >= 2 && Z < 30 ? 1 + (Z - 2) / 10 : 0;
                // Rows 11 and 21 are left out, which puts a strip of ocean between neighbouring
                // continents.
                if (k > 0 && Z % 10 != 1) {
                    t.NoContinent = k;
                    t.SlotEnumClimate = climates[k];
                    // Altitudes alternate between 1 and 2 like a chessboard: (4, 4) gets 1 and (5,
                    // 14) gets 2.
                    t.intAltitude = 1 + (X + Z) % 2;
                    map.ListListTileContinent[k].push_back(t);
                }
                // Ocean tiles are grouped too, so the mesh covers the whole grid.
                groups[t.intAltitude].push_back(t);
            }
        map.BeginMeshBatch();
        map.MeshAltitude(groups);
        map.EndMeshBatch();
        Data& data = *scene.manager->Data;
        // Sized by continent number and empty, so an entry found later was made by the call under
        // test.
        data.ArrayVillage.assign(4, nullptr);
        data.ArrayVillageFlag.assign(4, 0);
    }

    // Counts every node under all roots with an explicit stack. Comparing two counts shows whether
    // a call left anything behind in the scene.
    size_t nodeCount() const {
        size_t count = 0;
        std::vector<const pf::Node*> stack;
        for (const auto& root : scene.engine.roots())
            stack.push_back(root.get());
        while (!stack.empty()) {
            const pf::Node* n = stack.back();
            stack.pop_back();
            ++count;
            for (size_t i = 0; i < n->childCount(); ++i)
                stack.push_back(&n->child(i));
        }
        return count;
    }

    WorldTestScene scene;
};

struct TerrainCase {
    const char* kind;
    EnumTerrain terrain;
    // A pointer to member, because the case list is built before any CreateMap exists. The test
    // reads the colour from its own map.
    glm::vec4 CreateMap::*color;
};

class PutTerrainTest : public PutObjectTest, public ::testing::WithParamInterface<TerrainCase> {};

TEST_P(PutTerrainTest, RegistersTheTerrainOnItsTileAndTintsTheGround) {
    const TerrainCase c = GetParam();
    Tile& tile = scene.tile(5, 14);
    // The village check below looks at index 2, so the tile has to be on that continent.
    ASSERT_EQ(tile.NoContinent, 2);
    const glm::vec3 origin = tile.node().position();

    ColliderCheck* object = scene.map->PutObject(tile, c.kind);
    ASSERT_NE(object, nullptr);
    pf::Node& root = *object->ThisTransform;
    EXPECT_EQ(root.name(), c.kind);
    EXPECT_EQ(root.parent(), &tile.node());
    EXPECT_EQ(root.position(), origin);
    // The returned component sits on a child node called "ColliderCheck", while ThisTransform
    // leads to the root of the clone. Name, parent and position belong to the root.
    EXPECT_EQ(&object->node(), root.Find("ColliderCheck"));
    EXPECT_EQ(tile.SlotObjectTerrain.get(), object);
    EXPECT_EQ(object->ThisEnumTerrain, c.terrain);
    EXPECT_EQ(object->ThisEnumUnit, EnumUnit::Nothing);
    EXPECT_EQ(object->ThisTile.get(), &tile);
    EXPECT_FALSE(tile.SlotObjectAnimal);
    EXPECT_FALSE(tile.SlotObjectWeather);
    EXPECT_EQ(scene.centreColor(tile), scene.map->*(c.color));
    // Start-up places without the grow-in.
    EXPECT_EQ(root.localScale(), glm::vec3(1.0f));

    // A village must also enter itself under its continent's number; any other terrain must leave
    // that entry empty.
    const std::vector<pf::Ref<ControlVillage>>& villages = scene.manager->Data->ArrayVillage;
    if (c.terrain == EnumTerrain::Village) {
        ASSERT_TRUE(object->ThisControlVillage);
        EXPECT_EQ(villages[2], object->ThisControlVillage);
    } else {
        EXPECT_FALSE(villages[2]);
    }
}

// One row per terrain kind with the tint it gives. Several kinds share a tint, so the colour alone
// does not identify the terrain.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PutTerrainTest,
    ::testing::Values(TerrainCase{"Stone", EnumTerrain::Stone, &CreateMap::ColorLand},
                      TerrainCase{"Grass", EnumTerrain::Grass, &CreateMap::ColorForest},
                      TerrainCase{"Tree", EnumTerrain::Tree, &CreateMap::ColorForest},
                      TerrainCase{"TreeDead", EnumTerrain::TreeDead, &CreateMap::ColorLand},
                      TerrainCase{"Oasis", EnumTerrain::Oasis, &CreateMap::ColorDesert},
                      TerrainCase{"ClayLayer", EnumTerrain::ClayLayer, &CreateMap::ColorSoil},
                      TerrainCase{"Wheat", EnumTerrain::Wheat, &CreateMap::ColorSoil},
                      TerrainCase{"Forest", EnumTerrain::Forest, &CreateMap::ColorForestSnow},
                      TerrainCase{"Log", EnumTerrain::Log, &CreateMap::ColorForestSnow},
                      TerrainCase{"Desert", EnumTerrain::Desert, &CreateMap::ColorDesert},
                      TerrainCase{"Cold", EnumTerrain::Cold, &CreateMap::ColorCold},
                      TerrainCase{"Village", EnumTerrain::Village, &CreateMap::ColorVillage}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST_F(PutObjectTest, AnimalStandsOnTheTileCentreAndWaitsThreeToFiveSeconds) {
    Tile& tile = scene.tile(4, 4);
    // The colour before placing: unlike terrain, an animal must not change the ground.
    const glm::vec4 ground = scene.centreColor(tile);
    ColliderCheck& animal = *scene.map->PutObject(tile, "Animal");
    EXPECT_EQ(animal.ThisTransform->name(), "Animal");
    EXPECT_EQ(animal.ThisTransform->parent(), &tile.node());
    EXPECT_EQ(animal.ThisTransform->position(), tile.node().position());
    EXPECT_EQ(tile.SlotObjectAnimal.get(), &animal);
    EXPECT_EQ(animal.ThisEnumUnit, EnumUnit::Animal);
    EXPECT_EQ(animal.ThisTile.get(), &tile);
    // The wait is random, so only its bounds are checked, both ends included.
    EXPECT_GE(animal.ThisUnitAnimal->floatTimeCheck, 3.0f);
    EXPECT_LE(animal.ThisUnitAnimal->floatTimeCheck, 5.0f);
    EXPECT_FALSE(tile.SlotObjectTerrain);
    EXPECT_EQ(scene.centreColor(tile), ground);
}

TEST_F(PutObjectTest, WeatherHangsBesideTheTileCentre) {
    Tile& tile = scene.tile(4, 4);
    const glm::vec4 ground = scene.centreColor(tile);
    ColliderCheck& weather = *scene.map->PutObject(tile, "Weather");
    EXPECT_EQ(weather.ThisTransform->name(), "Weather");
    // Weather is shifted by +1.5 in X and a person by -1.5, which leaves the centre to terrain and
    // animals.
    EXPECT_EQ(weather.ThisTransform->position(), tile.node().position() + glm::vec3(1.5f, 0, 0));
    EXPECT_EQ(tile.SlotObjectWeather.get(), &weather);
    EXPECT_EQ(weather.ThisTile.get(), &tile);
    EXPECT_EQ(weather.ThisEnumUnit, EnumUnit::Nothing);
    EXPECT_GE(weather.ThisUnitWeather->floatTimeCheck, 3.0f);
    EXPECT_LE(weather.ThisUnitWeather->floatTimeCheck, 5.0f);
    EXPECT_EQ(scene.centreColor(tile), ground);
}

TEST_F(PutObjectTest, PersonJoinsItsContinentsPeopleAndNoSlot) {
    Tile& tile = scene.tile(7, 25);
    ASSERT_EQ(tile.NoContinent, 3);
    const glm::vec4 ground = scene.centreColor(tile);
    // An entry already in the list shows that the new person is appended at index 1 and replaces
    // nothing.
    scene.map->ListListPeopleContinent[3].push_back(nullptr); // someone already there
    ColliderCheck& person = *scene.map->PutObject(tile, "People");
    EXPECT_EQ(person.ThisTransform->name(), "People");
    // A person hangs under the world node and not under the tile, and has neither a tile reference
    // nor a tile slot. The continent's list is where it is registered.
    EXPECT_EQ(person.ThisTransform->parent(), scene.map->TransformWorld.get());
    EXPECT_EQ(person.ThisTransform->position(), tile.node().position() + glm::vec3(-1.5f, 0, 0));
    ASSERT_EQ(scene.map->ListListPeopleContinent[3].size(), 2u);
    EXPECT_EQ(scene.map->ListListPeopleContinent[3][1], person.ThisUnitPeople);
    EXPECT_TRUE(person.ThisUnitPeople);
    EXPECT_FALSE(person.ThisTile);
    EXPECT_FALSE(tile.SlotObjectTerrain);
    EXPECT_FALSE(tile.SlotObjectAnimal);
    EXPECT_FALSE(tile.SlotObjectWeather);
    for (int k : {0, 1, 2})
        EXPECT_TRUE(scene.map->ListListPeopleContinent[k].empty());
    EXPECT_EQ(scene.centreColor(tile), ground);
}

struct NameCase {
    const char* name;
    EnumTerrain terrain; // Nothing: no object
};

class PutObjectNameTest : public PutObjectTest, public ::testing::WithParamInterface<NameCase> {};

// Names are matched whole and case-sensitively; an unknown name places nothing.
TEST_P(PutObjectNameTest, MatchesTheWholeNameOnly) {
    const NameCase c = GetParam();
    Tile& tile = scene.tile(4, 4);
    // Colours and node count are copied before the call, so an unknown name can be shown to leave
    // both mesh and scene unchanged.
    const std::vector<glm::vec4> colors = scene.mesh().colors();
    const size_t nodes = nodeCount();
    ColliderCheck* object = scene.map->PutObject(tile, c.name);
    if (c.terrain == EnumTerrain::Nothing) {
        EXPECT_EQ(object, nullptr);
        EXPECT_FALSE(tile.SlotObjectTerrain);
        EXPECT_EQ(scene.mesh().colors(), colors);
        EXPECT_EQ(nodeCount(), nodes);
    } else {
        // For the accepted names the terrain type is compared, since a match on the beginning
        // alone could turn "TreeDead" into "Tree".
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->ThisEnumTerrain, c.terrain);
    }
}

// The refused names each differ in one way: case, a missing letter, a trailing space or a longer
// word that starts with a valid kind. "Nothing" is an enumerator, yet it is no name for an object.
INSTANTIATE_TEST_SUITE_P(
    Names, PutObjectNameTest,
    ::testing::Values(NameCase{"Tree", EnumTerrain::Tree}, NameCase{"TreeDead", EnumTerrain::TreeDead},
                      NameCase{"Log", EnumTerrain::Log}, NameCase{"tree", EnumTerrain::Nothing},
                      NameCase{"Tre", EnumTerrain::Nothing}, NameCase{"Forest ", EnumTerrain::Nothing},
                      NameCase{"LogItem", EnumTerrain::Nothing}, NameCase{"Nothing", EnumTerrain::Nothing},
                      NameCase{"", EnumTerrain::Nothing}));

TEST_F(PutObjectTest, DuringStartUpNothingGrowsInAndNoEffectShows) {
    ColliderCheck& forest = *scene.map->PutObject(scene.tile(4, 4), "Forest");
    // Three seconds go past the two-second delay used after start-up, so a late effect would be
    // seen here.
    scene.engine.RunFor(3.0f, 0.05f);
    EXPECT_EQ(forest.ThisTransform->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(scene.engine.Find("EffectSetTrrain"), nullptr);
}

TEST_F(PutObjectTest, AfterStartUpTerrainGrowsInAfterTwoSecondsWithItsEffect) {
    // Set before PutObject, because the clone must already be at zero scale when the call returns.
    scene.manager->boolStartGame = true;
    Tile& tile = scene.tile(4, 4);
    ColliderCheck& forest = *scene.map->PutObject(tile, "Forest");
    pf::Node& root = *forest.ThisTransform;
    EXPECT_EQ(root.localScale(), glm::vec3(0.0f));

    // Nothing may happen at 1.9 s. At 2.1 s the effect exists and growth is not finished, and at
    // 2.6 s the scale is exactly 1.
    scene.engine.RunFor(1.9f, 0.05f);
    EXPECT_EQ(root.localScale(), glm::vec3(0.0f));
    EXPECT_EQ(scene.engine.Find("EffectSetTrrain"), nullptr);

    scene.engine.RunFor(0.2f, 0.05f);
    const pf::Node* effect = scene.engine.Find("EffectSetTrrain");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->position(), root.position());
    EXPECT_LT(root.localScale().x, 1.0f);

    scene.engine.RunFor(0.5f, 0.05f);
    EXPECT_EQ(root.localScale(), glm::vec3(1.0f));
}

// The effect and the grow-in are separate: a person stands at full size from the start and still
// gets the effect after two seconds.
TEST_F(PutObjectTest, AfterStartUpAPersonGetsTheEffectButNoGrowIn) {
    scene.manager->boolStartGame = true;
    ColliderCheck& person = *scene.map->PutObject(scene.tile(4, 4), "People");
    EXPECT_EQ(person.ThisTransform->localScale(), glm::vec3(1.0f));
    scene.engine.RunFor(2.1f, 0.05f);
    EXPECT_NE(scene.engine.Find("EffectSetTrrain"), nullptr);
    EXPECT_EQ(person.ThisTransform->localScale(), glm::vec3(1.0f));
}

TEST_F(PutObjectTest, TheCloneIsNamedAfterTheKindWhateverItsTemplateIsCalled) {
    // The clone would otherwise show its template's name. Other tests look at names, so the name
    // has to come from the kind passed in.
    scene.map->TransformTerrainForest->SetName("template");
    scene.map->TransformPeople->SetName("template");
    Tile& tile = scene.tile(5, 14);
    EXPECT_EQ(scene.map->PutObject(tile, "Forest")->ThisTransform->name(), "Forest");
    EXPECT_EQ(scene.map->PutObject(tile, "People")->ThisTransform->name(), "People");
}

TEST_F(PutObjectTest, DemoGivesEveryContinentOneVillageAndThreePeople) {
    scene.map->PutDemo();
    const Data& data = *scene.manager->Data;
    // Indexed by continent number. Entry 0 is a filler for the ocean and is not read, as the loop
    // below starts at 1.
    const EnumVillage kinds[4] = {EnumVillage::Nothing, EnumVillage::Bonfire, EnumVillage::LogHouse,
                                  EnumVillage::ClayHouse};
    int villages = 0, people = 0;
    for (int X = 0; X < 32; ++X)
        for (int Z = 0; Z < 32; ++Z) {
            const Tile& t = scene.tile(X, Z);
            if (t.SlotObjectTerrain && t.SlotObjectTerrain->ThisEnumTerrain == EnumTerrain::Village) {
                ++villages;
                // The village standing on the tile and the one in the table must be the same
                // object, not just two of the same kind.
                EXPECT_EQ(data.ArrayVillage[t.NoContinent], t.SlotObjectTerrain->ThisControlVillage);
            }
            if (t.SlotObjectTerrain && t.SlotObjectTerrain->ThisEnumTerrain != EnumTerrain::Village) {
                // Demo ground is drawn only from rows made for this very climate and altitude.
                const size_t row = static_cast<size_t>(t.SlotObjectTerrain->ThisEnumTerrain);
                EXPECT_EQ(data.ArrayTerrainClimate条件[row], t.SlotEnumClimate);
                // Both altitude limits are inclusive: a row whose lower and upper limits are both
                // 2 fits a tile at altitude 2.
                EXPECT_LE(data.ArrayTerrainAltitude下限[row], t.intAltitude);
                EXPECT_GE(data.ArrayTerrainAltitude上限[row], t.intAltitude);
            }
            if (t.SlotObjectAnimal) {
                const EnumAnimal kind = t.SlotObjectAnimal->ThisUnitAnimal->SlotEnumAnimal;
                // An animal appears only on the terrain its table row names, so a tile with an
                // animal is expected to hold terrain as well.
                EXPECT_EQ(data.ArrayAnimalTerrain出現[static_cast<size_t>(kind)],
                          t.SlotObjectTerrain->ThisEnumTerrain);
            }
            if (t.SlotObjectWeather) {
                EXPECT_NE(t.SlotObjectWeather->ThisUnitWeather->SlotEnumWeather, EnumWeather::Nothing);
            }
        }
    // Together with the table check above, three villages for three continents means one each.
    EXPECT_EQ(villages, 3);
    for (int k = 1; k <= 3; ++k) {
        const ControlVillage& village = *data.ArrayVillage[k];
        EXPECT_EQ(village.SlotEnumVillage, kinds[k]);
        EXPECT_FLOAT_EQ(village.float成長値, 2.0f);
        for (const pf::Ref<UnitPeople>& p : scene.map->ListListPeopleContinent[k]) {
            ++people;
            // Each person's entered tile must belong to the continent whose list holds that
            // person.
            EXPECT_EQ(p->SlotTileEnter->NoContinent, k);
            EXPECT_TRUE(p->ThisEnumRole == EnumRole::Management || p->ThisEnumRole == EnumRole::Gathering ||
                        p->ThisEnumRole == EnumRole::Craft);
        }
        EXPECT_EQ(scene.map->ListListPeopleContinent[k].size(), 3u);
    }
    EXPECT_EQ(people, 9);
}

} // namespace
