#include "scene/WorldScene.h"

#include "core/Manager.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "scene/Models.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/CollisionFall.h"
#include "units/ControlItem.h"
#include "units/ControlVillage.h"
#include "units/IKController.h"
#include "units/Player.h"
#include "units/UnitAnimal.h"
#include "units/UnitPeople.h"
#include "units/UnitWeather.h"
#include "world/CreateMap.h"

#include <glm/glm.hpp>

#include <string>

namespace {

// The ground palette: flat, slightly muted low-poly tones (see docs/world-dump.md).
constexpr glm::vec4 kOcean{0.22f, 0.49f, 0.74f, 1.0f};
constexpr glm::vec4 kLand{0.58f, 0.76f, 0.38f, 1.0f};
constexpr glm::vec4 kLand2{0.43f, 0.64f, 0.31f, 1.0f};
constexpr glm::vec4 kForest{0.26f, 0.50f, 0.27f, 1.0f};
constexpr glm::vec4 kForestSnow{0.88f, 0.92f, 0.93f, 1.0f};
constexpr glm::vec4 kCold{0.66f, 0.74f, 0.82f, 1.0f};
constexpr glm::vec4 kDesert{0.90f, 0.79f, 0.55f, 1.0f};
constexpr glm::vec4 kSoil{0.56f, 0.41f, 0.27f, 1.0f};
constexpr glm::vec4 kVillage{0.80f, 0.66f, 0.47f, 1.0f};

// Heights of the volumes above a node's feet.
constexpr float kBodyHeight = 1.0f;
constexpr float kOverhead = 2.2f;

// Which contacts matter, so the physics skips the pairs no one acts on: a
// touch range's handlers act only on other touch ranges (the toucher is named
// by the range's parent, a unit's root), and a unit's body box has no handler
// on its node. Tiles and the catcher keep the default and hear everything.
constexpr uint32_t kTouchRange = 1u << 1;
constexpr uint32_t kUnitBody = 1u << 2;

void touchRange(pf::Collider& c) {
    c.kind = kTouchRange;
    c.hears = kTouchRange;
}

pf::Collider& addBox(pf::Node& node, glm::vec3 center, glm::vec3 size, bool trigger) {
    pf::Collider& c = node.Add<pf::Collider>();
    c.shape = pf::Collider::Shape::Box;
    c.center = center;
    c.size = size;
    c.isTrigger = trigger;
    return c;
}

pf::Collider& addSphere(pf::Node& node, glm::vec3 center, float radius, bool trigger) {
    pf::Collider& c = node.Add<pf::Collider>();
    c.shape = pf::Collider::Shape::Sphere;
    c.center = center;
    c.radius = radius;
    c.isTrigger = trigger;
    return c;
}

pf::Node& child(pf::Engine& engine, std::string name, pf::Node& parent, glm::vec3 local = glm::vec3(0.0f)) {
    pf::Node& n = engine.CreateNode(std::move(name), &parent);
    n.SetLocalPosition(local);
    return n;
}

// The parts every placed object shares: the "ColliderCheck" child with the
// touch range, the model and the overhead anchor.
ColliderCheck& placedObject(pf::Engine& engine, Manager& manager, pf::Node& root, const std::string& model,
                            float touchRadius) {
    pf::Node& check = child(engine, "ColliderCheck", root);
    touchRange(addSphere(check, {0.0f, 0.5f, 0.0f}, touchRadius, true));
    ColliderCheck& c = check.Add<ColliderCheck>();
    c.ThisTransform = root;
    c.TransformObject = child(engine, model, root);
    c.TransformPos頭上 = child(engine, "Pos頭上", root, {0.0f, kOverhead, 0.0f});
    c.TransformColloderRange = check;
    c.Manager = manager;
    return c;
}

// A unit's body: tiles and the catcher recognise it by the root's own name.
pf::Rigidbody& unitBody(pf::Node& root, bool kinematic) {
    pf::Collider& box = addBox(root, {0.0f, kBodyHeight / 2.0f, 0.0f}, {0.6f, kBodyHeight, 0.6f}, false);
    box.kind = kUnitBody;
    box.hears = 0;
    pf::Rigidbody& body = root.Add<pf::Rigidbody>();
    body.isKinematic = kinematic;
    body.useGravity = !kinematic;
    body.constraints = pf::RigidbodyConstraints::FreezeRotation;
    return body;
}

pf::Ref<pf::Node> terrainTemplate(pf::Engine& engine, Manager& manager, pf::Node& folder,
                                  const std::string& kind) {
    pf::Node& root = child(engine, kind, folder);
    placedObject(engine, manager, root, "Model" + kind, 1.2f);
    return root;
}

pf::Node& buildVillage(pf::Engine& engine, Manager& manager, pf::Node& folder) {
    pf::Node& root = child(engine, "Village", folder);
    ControlVillage& village = root.Add<ControlVillage>();
    ColliderCheck& c = placedObject(engine, manager, root, "ModelVillage", 1.6f);
    c.ThisControlVillage = village;
    village.ThisColliderCheck = c;
    village.Manager = manager;
    return root;
}

pf::Node& buildAnimal(pf::Engine& engine, Manager& manager, pf::Node& folder) {
    pf::Node& root = child(engine, "Animal", folder);
    UnitAnimal& animal = root.Add<UnitAnimal>();
    pf::Rigidbody& body = unitBody(root, false);
    // The kind's model (with its animation controller) replaces this one when the kind is set.
    ColliderCheck& c = placedObject(engine, manager, root, "ModelAnimal", 1.4f);
    c.ThisUnitAnimal = animal;
    animal.ThisColliderCheck = c;
    animal.ThisRigidbody = body;
    animal.Manager = manager;
    return root;
}

pf::Node& buildWeather(pf::Engine& engine, Manager& manager, pf::Node& folder) {
    pf::Node& root = child(engine, "Weather", folder);
    UnitWeather& weather = root.Add<UnitWeather>();
    // Weather drifts at its own height; nothing holds it to the ground.
    pf::Rigidbody& body = unitBody(root, true);
    ColliderCheck& c = placedObject(engine, manager, root, "ModelCloud", 1.4f);
    c.ThisUnitWeather = weather;
    // New weather drifts toward +Z until the avatar turns it.
    c.SlotEnumMoveDirection = EnumMove::Up;
    weather.ThisColliderCheck = c;
    weather.ThisRigidbody = body;
    weather.Manager = manager;
    return root;
}

// Hands and overhead points of a figure that carries items: the right hand
// where it rests, the raised hands an arm's length from the shoulders, just
// under the load on the head (the arms themselves are the models' part).
ControlItem& carrier(pf::Engine& engine, Manager& manager, pf::Node& root, pf::Node& model) {
    ControlItem& item = root.Add<ControlItem>();
    item.ThisTransformRightHand = child(engine, "HandRight", model, {0.33f, 0.77f, 0.2f});
    item.PosHandUpRight = child(engine, "PosHandUpRight", model, {0.27f, 1.76f, 0.02f});
    item.PosHandUpLeft = child(engine, "PosHandUpLeft", model, {-0.27f, 1.76f, 0.02f});
    item.Pos頭上 = child(engine, "PosItem頭上", model, {0.0f, 2.1f, 0.0f});
    IKController& ik = model.Add<IKController>();
    ik.ThisAnimator = model.Get<pf::Animator>();
    item.ThisIKController = ik;
    item.Manager = manager;
    return item;
}

pf::Node& buildPeople(pf::Engine& engine, Manager& manager, pf::Node& folder) {
    pf::Node& root = child(engine, "People", folder);
    UnitPeople& people = root.Add<UnitPeople>();
    pf::Rigidbody& body = unitBody(root, false);
    ColliderCheck& c = placedObject(engine, manager, root, "ModelPeople", 1.2f);
    pf::Animator& animator = c.TransformObject->Add<pf::Animator>();
    ControlItem& item = carrier(engine, manager, root, *c.TransformObject);
    item.ThisUnitPeople = people;
    c.ThisUnitPeople = people;
    people.ThisColliderCheck = c;
    people.ThisControlItem = item;
    people.ThisRigidbody = body;
    people.ThisAnimator = animator;
    people.Manager = manager;
    return root;
}

pf::Node& buildPlayer(pf::Engine& engine, Manager& manager, pf::Node& parent) {
    pf::Node& root = child(engine, "UnitPlayer", parent);
    ::Player& player = root.Add<::Player>();
    // Tiles see the avatar by this body on the root itself.
    pf::Rigidbody& body = unitBody(root, false);
    pf::Node& check = child(engine, "ColliderCheck", root);
    touchRange(addSphere(check, {0.0f, 0.5f, 0.0f}, 0.8f, true));
    ColliderCheck& c = check.Add<ColliderCheck>();
    pf::Node& model = child(engine, "ModelPlayer", root);
    pf::Animator& animator = model.Add<pf::Animator>();
    ControlItem& item = carrier(engine, manager, root, model);
    c.ThisPlayer = player;
    c.ThisTransform = root;
    c.TransformObject = model;
    c.TransformPos頭上 = child(engine, "Pos頭上", root, {0.0f, kOverhead, 0.0f});
    c.TransformColloderRange = check;
    c.Manager = manager;
    player.TransformEffectTarget = child(engine, "EffectTarget", root);
    player.ThisColliderCheck = c;
    player.ThisControlItem = item;
    player.ThisRigidbody = body;
    player.ThisTransform = root;
    player.ThisAnimator = animator;
    player.Manager = manager;
    return root;
}

pf::Node& buildTileTemplate(pf::Engine& engine, Manager& manager, pf::Node& parent) {
    pf::Node& root = child(engine, "Tile", parent);
    ::Tile& tile = root.Add<::Tile>();
    tile.ThisTransform = root;
    tile.Manager = manager;
    // The tile's entry volume, on the tile's own node: the whole cell, from
    // below its surface to high above any ground around it.
    addBox(root, {0.0f, (::Tile::kEntryAbove - ::Tile::kEntryBelow) / 2.0f, 0.0f},
           {CreateMap::FLOAT_SCALE_WORLD, ::Tile::kEntryAbove + ::Tile::kEntryBelow,
            CreateMap::FLOAT_SCALE_WORLD},
           true);
    return root;
}

pf::Ref<pf::Node> model(pf::Engine& engine, pf::Node& folder, const std::string& name) {
    return child(engine, name, folder);
}

pf::Ref<pf::Animator> animalModel(pf::Engine& engine, pf::Node& folder, const std::string& name) {
    pf::Node& n = child(engine, name, folder);
    return n.Add<pf::Animator>();
}

} // namespace

void BuildWorldScene(pf::Engine& engine, Manager& manager, pf::Node& folderOriginal) {
    pf::Node& world = engine.CreateNode("WorldRoot");
    CreateMap& map = child(engine, "CreateMap", world).Add<CreateMap>();
    map.Manager = manager;
    manager.CreateMap = map;

    pf::Node& folder = child(engine, "WorldOriginal", folderOriginal);
    pf::Node& tiles = child(engine, "Tiles", world);
    map.Tile = buildTileTemplate(engine, manager, tiles);
    map.TransformWorld = child(engine, "World", world);

    pf::Node& meshNode = child(engine, "MeshWorld", world);
    map.TransformMeshWorld = meshNode;
    map.MeshFilter = meshNode.Add<pf::MeshFilter>();
    pf::Collider& ground = meshNode.Add<pf::Collider>();
    ground.shape = pf::Collider::Shape::Mesh;
    map.ColliderMeshWorld = ground;

    pf::Node& player = buildPlayer(engine, manager, world);
    map.TransformUnitPlayer = player;
    manager.Player = player.Get<::Player>();

    map.TransformTerrainTree = terrainTemplate(engine, manager, folder, "Tree");
    map.TransformTerrainGrass = terrainTemplate(engine, manager, folder, "Grass");
    map.TransformTerrainTreeDead = terrainTemplate(engine, manager, folder, "TreeDead");
    map.TransformTerrainStone = terrainTemplate(engine, manager, folder, "Stone");
    map.TransformTerrainOasis = terrainTemplate(engine, manager, folder, "Oasis");
    map.TransformTerrainClayLayer = terrainTemplate(engine, manager, folder, "ClayLayer");
    map.TransformTerrainWheat = terrainTemplate(engine, manager, folder, "Wheat");
    map.TransformTerrainForest = terrainTemplate(engine, manager, folder, "Forest");
    map.TransformTerrainLog = terrainTemplate(engine, manager, folder, "Log");
    map.TransformTerrainDesert = terrainTemplate(engine, manager, folder, "Desert");
    map.TransformTerrainCold = terrainTemplate(engine, manager, folder, "Cold");
    map.TransformAnimal = buildAnimal(engine, manager, folder);
    map.TransformWeatherCloud = buildWeather(engine, manager, folder);
    map.TransformVillage = buildVillage(engine, manager, folder);
    map.TransformPeople = buildPeople(engine, manager, folder);

    map.TransformItemStone = model(engine, folder, "ItemStone");
    map.TransformItemWood = model(engine, folder, "ItemWood");
    map.TransformItemSpear = model(engine, folder, "ItemSpear");
    map.TransformItemMeat = model(engine, folder, "ItemMeat");
    map.TransformItemClay = model(engine, folder, "ItemClay");
    map.TransformItemPot = model(engine, folder, "ItemPot");
    map.TransformItemPotWheat = model(engine, folder, "ItemPotWheat");
    map.TransformItemLog = model(engine, folder, "ItemLog");
    map.TransformVillageBonfire = model(engine, folder, "VillageBonfire");
    map.TransformVillageClayHouse = model(engine, folder, "VillageClayHouse");
    map.TransformVillageLogHouse = model(engine, folder, "VillageLogHouse");
    map.TransformWeatherWind = model(engine, folder, "WeatherWind");
    map.TransformWeatherRain = model(engine, folder, "WeatherRain");
    map.TransformWeatherThunderStorm = model(engine, folder, "WeatherThunderStorm");
    map.AnimatorAnimalBison = animalModel(engine, folder, "AnimalBison");
    map.AnimatorAnimalCamel = animalModel(engine, folder, "AnimalCamel");
    map.AnimatorAnimalMammoth = animalModel(engine, folder, "AnimalMammoth");
    map.AnimatorAnimalBear = animalModel(engine, folder, "AnimalBear");
    map.AnimatorAnimalDeer = animalModel(engine, folder, "AnimalDeer");

    // Sections at least 9 tiles wide: a 32-tile world has four to nine
    // continents (about six) instead of eight to fifteen, so that settling them
    // one after another fits a sitting; with 6, three simulated hours of
    // play cleared no world of sixteen.
    map.int区画Min = 9;
    map.ColorOcean = kOcean;
    map.ColorLand = kLand;
    map.ColorLand2 = kLand2;
    map.ColorForest = kForest;
    map.ColorForestSnow = kForestSnow;
    map.ColorCold = kCold;
    map.ColorDesert = kDesert;
    map.ColorSoil = kSoil;
    map.ColorVillage = kVillage;
    map.MATERIALTEST = "MaterialTest";
    map.MaterialLand = "MaterialLand";
    map.MaterialLand2 = "MaterialLand2";

    // Whatever falls off the world lands here and is put back on its tile.
    pf::Node& catcher = child(engine, "CollisionFall", world, {640.0f, -40.0f, 640.0f});
    addBox(catcher, glm::vec3(0.0f), {12000.0f, 4.0f, 12000.0f}, false);
    catcher.Add<CollisionFall>().Manager = manager;

    AttachModels(engine, map);
}
