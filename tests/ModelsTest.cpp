/*
 * Checks the meshes on the template nodes of a test world's CreateMap: their reach, size,
 * distinctness, colours, triangle counts and far copies, and how held goods fit the figure that
 * carries them. A table pairs each model's name with a getter that finds its node in a given map
 * and with the limits it must keep. The fixture builds a world for each test and looks meshes up
 * in that table by name. Animals and weather are also put into the live world, and the weather is
 * run for some frames to watch its particles.
 */
#include "scene/Models.h"

#include "MeshChecks.h"
#include "WorldTestScene.h"
#include "platform/core/Animator.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshLod.h"
#include "platform/render/ParticleSystem.h"
#include "units/ColliderCheck.h"
#include "units/UnitAnimal.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Goes from a unit's root through its ColliderCheck child to the node that component names as the
// unit's model. A break anywhere on the way gives null, which meshOf accepts, so lookups can be
// chained and checked once at the end.
pf::Node* modelOf(const pf::Ref<pf::Node>& root) {
    pf::Node* check = root ? root->Find("ColliderCheck") : nullptr;
    ColliderCheck* c = check ? check->Get<ColliderCheck>() : nullptr;
    return c ? c->TransformObject.get() : nullptr;
}

const pf::Mesh* meshOf(const pf::Node* node) {
    const pf::MeshFilter* f = node ? node->Get<pf::MeshFilter>() : nullptr;
    return f ? f->mesh.get() : nullptr;
}

using Getter = std::function<pf::Node*(const CreateMap&)>;

// For units whose model sits behind a ColliderCheck. Only the member pointer is captured: the
// table is filled before a scene exists, so the field is read later, from the map of the running
// test.
Getter terrain(pf::Ref<pf::Node> CreateMap::*field) {
    return [field](const CreateMap& m) { return modelOf(m.*field); };
}

// For fields that hold the mesh node itself, with no ColliderCheck in between.
Getter direct(pf::Ref<pf::Node> CreateMap::*field) {
    return [field](const CreateMap& m) { return (m.*field).get(); };
}

// The mesh node under one of a person's shoulder pivots.
Getter arm(const char* pivot) {
    // The mesh node is named after its pivot, so ArmRight leads to ModelArmRight. The bare pointer
    // is captured, so the text must outlive the getter; the table passes string literals.
    return [pivot](const CreateMap& m) {
        pf::Node* shoulder = modelOf(m.TransformPeople)->Find(pivot);
        return shoulder ? shoulder->Find(std::string("Model") + pivot) : nullptr;
    };
}

// Where a model may reach in its own space, and how big it must at least be.
struct ModelCase {
    // Also the key by which the fixture's mesh() finds the entry, so a renamed model must be
    // renamed in the tests that ask for it.
    const char* name;
    Getter node;
    // Both corners are compared with the mesh's own bounds, before any node scale or position is
    // applied.
    glm::vec3 lowest;
    glm::vec3 highest;
    float atLeast; // the largest side of its bounds
};

// On its tile: inside the 5-unit cell, grounded a little below the surface, under a unit's sky.
constexpr glm::vec3 kTileLow{-2.5f, -0.4f, -2.5f};
constexpr glm::vec3 kTileHigh{2.5f, 4.5f, 2.5f};
// Weather floats above a figure's head.
constexpr glm::vec3 kSkyLow{-2.5f, 2.0f, -2.5f};
constexpr glm::vec3 kSkyHigh{2.5f, 5.5f, 2.5f};
constexpr glm::vec3 kHandLow{-0.5f, -0.5f, -0.5f};
constexpr glm::vec3 kHandHigh{0.5f, 0.5f, 0.5f};
// An arm hangs from its shoulder, the pivot's origin.
constexpr glm::vec3 kArmLow{-0.25f, -0.65f, -0.15f};
constexpr glm::vec3 kArmHigh{0.25f, 0.1f, 0.3f};

// The spear and the log have limits of their own because they outgrow the hand-sized cube, and the
// avatar may reach 2.1 where a person stops at 1.8, which leaves room for its feathers.
const ModelCase kModels[] = {
    {"Stone", terrain(&CreateMap::TransformTerrainStone), kTileLow, kTileHigh, 1.5f},
    {"Grass", terrain(&CreateMap::TransformTerrainGrass), kTileLow, kTileHigh, 1.5f},
    {"Tree", terrain(&CreateMap::TransformTerrainTree), kTileLow, kTileHigh, 2.5f},
    {"TreeDead", terrain(&CreateMap::TransformTerrainTreeDead), kTileLow, kTileHigh, 2.0f},
    {"Oasis", terrain(&CreateMap::TransformTerrainOasis), kTileLow, kTileHigh, 2.5f},
    {"ClayLayer", terrain(&CreateMap::TransformTerrainClayLayer), kTileLow, kTileHigh, 2.0f},
    {"Wheat", terrain(&CreateMap::TransformTerrainWheat), kTileLow, kTileHigh, 2.5f},
    {"Forest", terrain(&CreateMap::TransformTerrainForest), kTileLow, kTileHigh, 3.0f},
    {"Log", terrain(&CreateMap::TransformTerrainLog), kTileLow, kTileHigh, 2.0f},
    {"Cold", terrain(&CreateMap::TransformTerrainCold), kTileLow, kTileHigh, 2.0f},
    {"Desert", terrain(&CreateMap::TransformTerrainDesert), kTileLow, kTileHigh, 2.0f},
    {"Village", terrain(&CreateMap::TransformVillage), kTileLow, kTileHigh, 2.0f},
    {"VillageBonfire", direct(&CreateMap::TransformVillageBonfire), kTileLow, kTileHigh, 2.0f},
    {"VillageClayHouse", direct(&CreateMap::TransformVillageClayHouse), kTileLow, kTileHigh, 2.0f},
    {"VillageLogHouse", direct(&CreateMap::TransformVillageLogHouse), kTileLow, kTileHigh, 2.0f},
    {"Weather", terrain(&CreateMap::TransformWeatherCloud), kSkyLow, kSkyHigh, 2.0f},
    {"WeatherWind", direct(&CreateMap::TransformWeatherWind), kSkyLow, kSkyHigh, 1.5f},
    {"WeatherRain", direct(&CreateMap::TransformWeatherRain), kSkyLow, kSkyHigh, 2.0f},
    {"WeatherThunderStorm", direct(&CreateMap::TransformWeatherThunderStorm), kSkyLow, kSkyHigh, 2.5f},
    {"People", terrain(&CreateMap::TransformPeople), {-0.5f, -0.02f, -0.5f}, {0.5f, 1.8f, 0.5f}, 1.6f},
    {"UnitPlayer",
     [](const CreateMap& m) { return m.TransformUnitPlayer->Find("ModelPlayer"); },
     {-0.5f, -0.02f, -0.5f},
     {0.5f, 2.1f, 0.5f},
     1.6f},
    {"ArmRight", arm("ArmRight"), kArmLow, kArmHigh, 0.5f},
    {"ArmLeft", arm("ArmLeft"), kArmLow, kArmHigh, 0.5f},
    {"ItemStone", direct(&CreateMap::TransformItemStone), kHandLow, kHandHigh, 0.15f},
    {"ItemSpear", direct(&CreateMap::TransformItemSpear), {-0.2f, -0.7f, -0.3f}, {0.2f, 1.5f, 0.6f}, 1.5f},
    {"ItemWood", direct(&CreateMap::TransformItemWood), kHandLow, kHandHigh, 0.5f},
    {"ItemMeat", direct(&CreateMap::TransformItemMeat), kHandLow, kHandHigh, 0.3f},
    {"ItemClay", direct(&CreateMap::TransformItemClay), kHandLow, kHandHigh, 0.3f},
    {"ItemPot", direct(&CreateMap::TransformItemPot), kHandLow, kHandHigh, 0.3f},
    {"ItemPotWheat", direct(&CreateMap::TransformItemPotWheat), kHandLow, kHandHigh, 0.5f},
    {"ItemLog", direct(&CreateMap::TransformItemLog), {-0.7f, -0.5f, -0.3f}, {0.7f, 0.1f, 0.3f}, 1.0f},
};

class ModelsTest : public ::testing::Test {
protected:
    // Expects the found entry to have a mesh, since the result is dereferenced unchecked; tests
    // that want to report a missing mesh go through meshOf instead.
    const pf::Mesh& mesh(const char* name) {
        for (const ModelCase& c : kModels)
            if (std::string(c.name) == name) return *meshOf(c.node(*scene.map));
        ADD_FAILURE() << name;
        // An unknown name has already failed the test, but a reference must still be returned.
        // Being static, the empty mesh outlives the call.
        static const pf::Mesh none;
        return none;
    }
    pf::Node& people() { return *modelOf(scene.map->TransformPeople); }

    WorldTestScene scene;
};

TEST_F(ModelsTest, EveryModelNodeDrawsAClosedMeshOfItsSize) {
    for (const ModelCase& c : kModels) {
        SCOPED_TRACE(c.name);
        const pf::Node* node = c.node(*scene.map);
        ASSERT_NE(node, nullptr);
        const pf::Mesh* m = meshOf(node);
        ASSERT_NE(m, nullptr);
        ExpectDrawable(*m, c.name);
        const pf::Bounds& b = m->bounds();
        // The limits themselves are allowed: a tile model may reach exactly 2.5 along x, but not
        // 2.6.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(b.min[i], c.lowest[i]) << "axis " << i;
            EXPECT_LE(b.max[i], c.highest[i]) << "axis " << i;
        }
        const glm::vec3 size = b.size();
        // Only the longest side counts, so a flat or thin model passes as long as it is big in one
        // direction. This catches models built at the wrong scale, which the outer limits alone
        // would let through when too small.
        EXPECT_GE(std::max({size.x, size.y, size.z}), c.atLeast);
    }
}

TEST_F(ModelsTest, EveryKindHasItsOwnShape) {
    std::vector<const pf::Mesh*> seen;
    for (const ModelCase& c : kModels) {
        const pf::Mesh* m = meshOf(c.node(*scene.map));
        ASSERT_NE(m, nullptr) << c.name;
        // Each mesh is compared with those before it and added afterwards, so every pair is
        // checked once and no mesh meets itself. Vertex lists are compared in order, so the left
        // and right arms count as different if one mirrors the other.
        for (const pf::Mesh* other : seen)
            EXPECT_NE(m->vertices(), other->vertices()) << c.name << " looks like " << other->name;
        seen.push_back(m);
        // More faces than a box has.
        EXPECT_GT(m->triangles().size() / 3, 12u) << c.name;
    }
}

TEST_F(ModelsTest, TheAnimalPlaceholderDrawsNothingSinceTheKindsModelStandsInIt) {
    EXPECT_EQ(meshOf(modelOf(scene.map->TransformAnimal)), nullptr);
}

TEST_F(ModelsTest, AnimalsAtTheirKindsScaleFitATileAndTheMammothIsTheLargest) {
    scene.map->CreateTileAll();
    struct Seen {
        EnumAnimal kind;
        glm::vec3 size;
    };
    std::vector<Seen> sizes;
    int x = 1;
    // The mammoth must stay last, because sizes.back() is taken as the mammoth below.
    for (EnumAnimal kind :
         {EnumAnimal::Bison, EnumAnimal::Camel, EnumAnimal::Bear, EnumAnimal::Deer, EnumAnimal::Mammoth}) {
        SCOPED_TRACE(std::string(pf::EnumName(kind)));
        // x moves on with each animal, so the five stand on separate tiles, from (1, 1) to (5, 1).
        ColliderCheck& animal = *scene.map->PutObject(scene.tile(x++, 1), "Animal");
        // The kind is set before the slot is read, since the model wanted is the one that belongs
        // to that kind.
        animal.ThisUnitAnimal->SetType(kind);
        const pf::Node& model = *animal.ThisUnitAnimal->SlotTransformAnimal;
        const pf::Mesh* m = meshOf(&model);
        ASSERT_NE(m, nullptr);
        ExpectDrawable(*m, model.name());
        // The mesh is measured in its own space; the scale, parents included, turns that into the
        // size seen in the world.
        const glm::vec3 scale = model.lossyScale();
        const glm::vec3 size = m->bounds().size() * scale;
        EXPECT_LE(size.x, 3.5f);
        EXPECT_LE(size.z, 3.5f);
        EXPECT_GE(size.z, 1.2f); // longer than a person is wide
        EXPECT_GE(size.y, 0.9f);
        EXPECT_LE(size.y, 3.0f);
        // Standing on its feet.
        EXPECT_NEAR(m->bounds().min.y * scale.y, 0.0f, 0.02f);
        // Facing +Z: the head end lies further forward than the tail end lies back.
        EXPECT_GT(m->bounds().max.z, -m->bounds().min.z);
        sizes.push_back({kind, size});
    }
    const Seen& mammoth = sizes.back();
    for (const Seen& s : sizes) {
        if (s.kind == EnumAnimal::Mammoth) continue;
        EXPECT_GT(mammoth.size.y, s.size.y) << pf::EnumName(s.kind);
        // Compares the volumes of the bounding boxes, so a longer but lower animal cannot outdo
        // the mammoth by length alone.
        EXPECT_GT(mammoth.size.x * mammoth.size.y * mammoth.size.z, s.size.x * s.size.y * s.size.z)
            << pf::EnumName(s.kind);
    }
}

TEST_F(ModelsTest, TheFiguresRightHandIsWhereTheHandAnchorIs) {
    const glm::vec3 anchor = people().Find("HandRight")->localPosition();
    // The arm at rest, in the figure's space.
    const pf::Node& shoulder = *people().Find("ArmRight");
    // Rotation applies first, about the shoulder, and the move to the shoulder's place second;
    // swapped, the arm would swing about the figure's origin. The vertices are taken as lying
    // directly in the pivot's space.
    const glm::mat4 rest =
        glm::translate(glm::mat4(1.0f), shoulder.localPosition()) * glm::mat4_cast(shoulder.localRotation());
    // Starts at the largest float so that the first vertex always replaces it.
    float nearest = std::numeric_limits<float>::max();
    for (const glm::vec3& v : mesh("ArmRight").vertices())
        nearest = std::min(nearest, glm::distance(glm::vec3(rest * glm::vec4(v, 1.0f)), anchor));
    EXPECT_LT(nearest, 0.08f);
    // A held stone or spear passes through the grip.
    for (const char* item : {"ItemStone", "ItemSpear"}) {
        const pf::Bounds& b = mesh(item).bounds();
        // The item's origin is the grip, so it must lie strictly inside the bounds on all three
        // axes: a y range of -0.7 to 1.5 passes, one of 0 to 1.5 does not.
        EXPECT_TRUE(glm::all(glm::lessThan(b.min, glm::vec3(0.0f))) &&
                    glm::all(glm::greaterThan(b.max, glm::vec3(0.0f))))
            << item;
    }
}

TEST_F(ModelsTest, BulkyGoodsRestOnTheHeadBelowTheRaisedHands) {
    const float overhead = people().Find("PosItem頭上")->localPosition().y;
    const float handsUp = people().Find("PosHandUpRight")->localPosition().y;
    const float head = mesh("People").bounds().max.y;
    // The goods hang from an anchor above the head, so the checks below make sense only if there
    // is a gap for them to fill downwards.
    ASSERT_LT(head, overhead);
    for (const char* item : {"ItemWood", "ItemMeat", "ItemClay", "ItemPot", "ItemPotWheat", "ItemLog"}) {
        SCOPED_TRACE(item);
        const pf::Bounds& b = mesh(item).bounds();
        // overhead + b.min.y is the height of the item's underside. With the anchor at 2.0 and a
        // lowest point of -0.3 it is 1.7, which suits a head top between 1.6 and 1.72.
        EXPECT_GE(overhead + b.min.y, head - 0.02f); // on the head, not in it
        EXPECT_LE(overhead + b.min.y, head + 0.1f);  // and not floating above it
        EXPECT_LE(overhead + b.min.y, handsUp);      // low enough for the raised hands to hold
    }
}

TEST_F(ModelsTest, TheAvatarStandsOutFromThePeople) {
    const pf::Mesh& avatar = mesh("UnitPlayer");
    const pf::Mesh& person = mesh("People");
    EXPECT_GT(avatar.bounds().max.y, person.bounds().max.y + 0.1f); // the feathers
    // Reduces a mesh to its palette, so the comparison ignores how many vertices use a colour and
    // in what order.
    const auto colours = [](const pf::Mesh& m) {
        std::vector<glm::vec4> c = m.colors();
        // std::unique drops only neighbouring duplicates, hence the sort. glm vectors have no
        // less-than operator, so the components are compared through std::tie.
        std::sort(c.begin(), c.end(),
                  [](auto& a, auto& b) { return std::tie(a.r, a.g, a.b) < std::tie(b.r, b.g, b.b); });
        c.erase(std::unique(c.begin(), c.end()), c.end());
        return c;
    };
    EXPECT_NE(colours(avatar), colours(person));
}

// The camera follows the avatar, so it is always up close: it keeps its whole
// model (its feathers first of all), arms included, where a person far off
// is drawn from a far copy.
TEST_F(ModelsTest, TheAvatarIsDrawnWholeAtEverySizeAndThePeopleFromFarCopies) {
    const auto levelsMade = [](const pf::Mesh* m) {
        size_t made = 0;
        // A level without triangles counts as not made; the comparison adds 0 or 1.
        for (const pf::Mesh& level : pf::MeshLod::Levels(*m))
            made += !level.triangles().empty();
        return made;
    };
    // The avatar's arms have no entry in the table, so they are reached through its own shoulder
    // pivots.
    pf::Node& player = *scene.map->TransformUnitPlayer->Find("ModelPlayer");
    const struct {
        const char* name;
        const pf::Mesh* avatar;
        const pf::Mesh* person;
    } cases[] = {
        {"body", &mesh("UnitPlayer"), &mesh("People")},
        {"right arm", meshOf(player.Find("ArmRight")->Find("ModelArmRight")),
         meshOf(people().Find("ArmRight")->Find("ModelArmRight"))},
        {"left arm", meshOf(player.Find("ArmLeft")->Find("ModelArmLeft")),
         meshOf(people().Find("ArmLeft")->Find("ModelArmLeft"))},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.avatar, nullptr) << c.name;
        ASSERT_NE(c.person, nullptr) << c.name;
        EXPECT_EQ(levelsMade(c.avatar), 0u) << c.name;
        EXPECT_GE(levelsMade(c.person), 1u) << c.name;
    }
}

// Software GL spends most of a lived-in world's frame setting up triangles,
// and these are the models that fill the view by the dozen.
TEST_F(ModelsTest, TheModelsSeenByTheDozenKeepToATriangleBudget) {
    const struct {
        const char* name;
        const pf::Mesh* mesh;
        size_t budget;
    } cases[] = {
        {"Oasis", &mesh("Oasis"), 600},      {"Wheat", &mesh("Wheat"), 800},
        {"Log", &mesh("Log"), 300},          {"People", &mesh("People"), 260},
        {"ArmRight", &mesh("ArmRight"), 80}, {"Camel", meshOf(&scene.map->AnimatorAnimalCamel->node()), 400},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.mesh, nullptr) << c.name;
        EXPECT_LE(c.mesh->triangles().size() / 3, c.budget) << c.name;
    }
}

// The weather kinds, cloned into the live world as a weather unit clones them.
class WeatherParticlesTest : public ModelsTest {
protected:
    // Makes a new parent node on each call, which keeps the clones apart from the templates in the
    // map.
    pf::Node& sky() { return scene.engine.CreateNode("Sky"); }
};

TEST_F(WeatherParticlesTest, RainFallsFromUnderTheCloudToTheGround) {
    pf::Node& rain = scene.engine.Instantiate(*scene.map->TransformWeatherRain, &sky());
    // The drops need time to be emitted and to fall before their heights mean anything.
    scene.engine.RunFor(1.0f);
    const pf::ParticleSystem* drops = rain.GetInChildren<pf::ParticleSystem>();
    ASSERT_NE(drops, nullptr);
    ASSERT_GT(drops->particleCount(), 10);
    const float base = meshOf(&rain)->bounds().min.y;
    // Starts at the cloud's underside, which the table keeps at 2.0 or higher, so the last check
    // passes only if some drop has really fallen to near the ground.
    float lowest = base;
    for (const pf::Particle& p : drops->particles())
        lowest = std::min(lowest, p.position.y);
    EXPECT_LT(lowest, 0.6f);
}

TEST_F(WeatherParticlesTest, AThunderstormFlashesInShortBurstsNotASteadyGlow) {
    pf::Node& storm = scene.engine.Instantiate(*scene.map->TransformWeatherThunderStorm, &sky());
    const pf::ParticleSystem* flash = nullptr;
    for (size_t i = 0; i < storm.childCount(); ++i)
        if (storm.child(i).name() == "Flash") flash = storm.child(i).Get<pf::ParticleSystem>();
    ASSERT_NE(flash, nullptr);
    int lit = 0, frames = 0;
    // 300 frames at 60 a second cover five seconds. The flash must show in at least one of them
    // and in fewer than 100.
    for (; frames < 300; ++frames) {
        scene.engine.Frame(1.0f / 60.0f);
        if (flash->particleCount() > 0) ++lit;
    }
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, frames / 3);
}

TEST(MarkerMeshTest, ARingOnTheTileAndAnArrowAboveIt) {
    const auto marker = MarkerMesh();
    ExpectDrawable(*marker, "marker");
    const pf::Bounds& b = marker->bounds();
    // The marker must fit the 5-unit tile and be centred on its origin, so that it can be placed
    // at a tile's middle without an offset.
    EXPECT_LE(std::max(b.size().x, b.size().z), 5.0f);
    EXPECT_NEAR(b.center().x, 0.0f, 1e-4f);
    EXPECT_NEAR(b.center().z, 0.0f, 1e-4f);
    EXPECT_GE(b.min.y, 0.0f);
    EXPECT_GT(b.max.y, 2.2f); // above a figure's head, so it shows over one
}

} // namespace
