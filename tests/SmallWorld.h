/*
 * Fixture for tests of the tile and unit rules. SetUp builds the tables first, then the feedback
 * systems, the avatar and the map, and registers them in one Manager, through which the parts
 * reach each other. A test takes an ocean tile with at(), turns it into land, places objects on it
 * through PutObject, and moves the clock on with run(). What followed can then be read from the
 * public fields of the units and systems, or from HeardClips. Templates must be fully wired before
 * the first object is placed, so the whole of makeMap comes before any test body.
 */
#pragma once
// The smallest world the tile and unit rules run in: an engine with physics,
// the tables from data/Csv, a grid of n × n ocean tiles from CreateTileAll,
// the avatar, and templates for every kind PutObject places. The systems sit
// on inactive nodes so that no start-up of theirs runs; tests shape the land
// by hand with land(). Random draws are seeded.

#include "core/Data.h"
#include "core/Manager.h"
#include "interaction/Effect.h"
#include "interaction/SystemAudio.h"
#include "interaction/SystemButton.h"
#include "interaction/SystemCamera.h"
#include "interaction/SystemText.h"
#include "interaction/UiFollow.h"
#include "platform/core/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/render/ParticleSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/core/Random.h"
#include "platform/services/Resources.h"
#include "platform/physics/Rigidbody.h"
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

#include <filesystem>
#include <string>
#include <vector>

// The names of the clips asked of a sound source since the last call.
inline std::vector<std::string> HeardClips(pf::AudioSource& source) {
    std::vector<std::string> names;
    // Taking the queue also empties it, so a test can call this once to drop earlier sounds and
    // again to see what a single action caused. Names come back in the order of the queue, repeats
    // included.
    for (const pf::PlayRequest& r : source.TakeQueued())
        names.push_back(r.clip.name);
    return names;
}

class SmallWorld : public ::testing::Test {
protected:
    // Width and depth of the grid, so the coordinates given to at() and land() run from 0 to 9.
    static constexpr int kSize = 10;
    // Length of the lists kept per continent. The continent number is the index, so land() accepts
    // 0 to 2.
    static constexpr int kContinents = 3; // the sea and continents 1 and 2

    void SetUp() override {
        // The resource root is shared by the whole process. It is kept here so that TearDown can
        // put it back for whichever test runs next.
        oldRoot_ = pf::Resources::Root();
        pf::Resources::SetRoot(std::string(FIRSTFOLK_TEST_DIR) + "/../data");
        // Seeded again for each test, so its draws do not depend on which tests ran before it.
        pf::Random::Seed(7);

        systems = engine.CreateNode("Systems");
        // Switched off before any component is added beneath it. Adding the components first would
        // put them on an active node.
        systems->SetActive(false);
        templates = engine.CreateNode("Templates");
        templates->SetActive(false);

        manager = systems->Add<Manager>();
        data = engine.CreateNode("Data", systems.get()).Add<Data>();
        // The calls stop at the first table that fails. A failed ASSERT leaves SetUp at once, and
        // GoogleTest then skips the test body but still runs TearDown, so the root is restored in
        // that case too.
        ASSERT_TRUE(data->SetArrayTerrain() && data->SetArrayUnit() && data->SetArrayItem() &&
                    data->SetArrayAnimal() && data->SetArrayRole());
        manager->Data = data;
        // One entry per continent, indexed by its number. Null means that the continent has no
        // village yet.
        data->ArrayVillage.assign(kContinents, nullptr);
        data->ArrayVillageFlag.assign(kContinents, 0);

        // The manager, the data and the Templates node must exist by now, because the three
        // builders store references to them or hang nodes beneath them.
        makeFeedback();
        makeAvatar();
        makeMap();
        // Raised last, since SystemAudio drops what is requested while this is false. Sounds asked
        // for during the build are therefore not heard by the test.
        manager->boolStartGame = true;
    }

    void TearDown() override { pf::Resources::SetRoot(oldRoot_); }

    // The first index is x and the second z. Neither is checked here.
    Tile& at(int x, int z) { return *map->ArrayTileAll[x][z]; }

    // Turns a tile into land of a continent, registered in its tile list.
    Tile& land(int x, int z, int continent = 1, EnumClimate climate = EnumClimate::Prairie,
               int altitude = 1) {
        // Only the fields and the continent's list change; the tile's node is not moved to match
        // the altitude. A second call on the same tile adds a second entry, and giving it another
        // continent leaves the entry in the old list, so each tile should be shaped once.
        Tile& t = at(x, z);
        t.NoContinent = continent;
        t.SlotEnumClimate = climate;
        t.intAltitude = altitude;
        map->ListListTileContinent[continent].push_back(t);
        return t;
    }

    // The result is dereferenced at once, so this is for placements that succeed. A test of a
    // refused placement should call PutObject itself. The kind is the name of a template, such as
    // "Animal" or the name of an EnumTerrain value.
    ColliderCheck& put(Tile& t, const std::string& kind) { return *map->PutObject(t, kind); }

    // Places first and chooses the species second, because SetType is reached through the unit
    // that the placed object's ColliderCheck points at.
    ColliderCheck& animal(Tile& t, EnumAnimal kind = EnumAnimal::Bison) {
        ColliderCheck& c = put(t, "Animal");
        c.ThisUnitAnimal->SetType(kind);
        return c;
    }

    // Works in the same two steps as animal(). The direction of travel is not touched here; the
    // template made in makeMap starts with Up.
    ColliderCheck& weather(Tile& t, EnumWeather kind = EnumWeather::Wind) {
        ColliderCheck& c = put(t, "Weather");
        c.ThisUnitWeather->SetType(kind);
        return c;
    }

    // Writes the role and the entered tile straight into the fields, so the unit already counts as
    // being on its tile without any frame having run.
    ColliderCheck& people(Tile& t, EnumRole role = EnumRole::Gathering) {
        ColliderCheck& c = put(t, "People");
        c.ThisUnitPeople->ThisEnumRole = role;
        c.ThisUnitPeople->SlotTileEnter = t;
        return c;
    }

    // Puts the avatar on a tile as tile entry would, without its sound and menus.
    void stand(Tile& t) {
        // The tile reference and the position are set together. Rules that read one and rules that
        // measure from the other would disagree if only one were changed.
        avatar->SlotTileEnter = t;
        avatar->node().SetPosition(t.ThisTransform->position());
    }

    // The collider a toucher reaches other objects with: on a direct child of its root.
    pf::Collider& touchOf(ColliderCheck& c) { return *c.node().Get<pf::Collider>(); }

    // Advances in steps of 1/50 s, so run(1.0f) is about 50 frames.
    void run(float seconds) { engine.RunFor(seconds, 1.0f / 50.0f); }

    // Declared before everything that lives in it. Members are built in this order and destroyed
    // in reverse, so physics gets a finished engine and is gone before the engine is.
    pf::Engine engine;
    pf::PhysicsWorld physics{engine};
    pf::Ref<pf::Node> systems, templates;
    pf::Ref<Manager> manager;
    pf::Ref<Data> data;
    pf::Ref<CreateMap> map;
    pf::Ref<Player> avatar;
    pf::Ref<ColliderCheck> avatarCheck;
    pf::Ref<Effect> effect;
    pf::Ref<SystemAudio> audio;
    pf::Ref<SystemCamera> camera;
    pf::Ref<SystemText> text;

private:
    // A null parent makes a top-level node. Such a node is outside the inactive Systems and
    // Templates nodes and is therefore active.
    pf::Node& node(const std::string& name, pf::Node* parent) { return engine.CreateNode(name, parent); }

    // The system loops, so its emission does not run out by itself during a test. Being under
    // Templates, the original stays inactive.
    pf::Node& particleTemplate(const std::string& name) {
        pf::Node& n = node(name, templates.get());
        pf::ParticleSystem& p = n.Add<pf::ParticleSystem>();
        p.looping = true;
        return n;
    }

    // Builds what the rules report to: effects, sound, camera, texts, gauges and buttons. They are
    // real components on bare nodes. Each field set here is one that a rule may follow, so code
    // that starts to use another label or button needs it added here as well.
    void makeFeedback() {
        effect = node("Effect", systems.get()).Add<Effect>();
        effect->TransformEffectVillageDamage = particleTemplate("EffectVillageDamage");
        effect->TransformEffectCelebrate = particleTemplate("EffectCelebrate");
        effect->TransformEffectWeather = particleTemplate("EffectWeather");
        effect->TransformEffectSetTrrain = particleTemplate("EffectSetTrrain");
        effect->TransformEffectResetClimate = particleTemplate("EffectResetClimate");
        // This field refers to the particle system itself, while the other effects are held as
        // nodes.
        effect->ParticleDash = particleTemplate("ParticleDash").Get<pf::ParticleSystem>();
        manager->Effect = effect;

        // Unlike the effect, camera and text systems, this one is a top-level node, so it and its
        // two sources are active.
        pf::Node& sound = node("SystemAudio", nullptr);
        audio = sound.Add<SystemAudio>();
        audio->ThisAudioSource = node("Main", &sound).Add<pf::AudioSource>();
        audio->AudioSmall = node("Small", &sound).Add<pf::AudioSource>();
        // The clips get names but no samples, which is enough for HeardClips to tell them apart.
        audio->ClipStep.name = "Step";
        audio->ClipVillageDamage.name = "VillageDamage";
        audio->ClipLookDirection.name = "LookDirection";
        audio->ClipContinent.name = "Continent";
        audio->ClipDrift.name = "Drift";
        audio->Manager = manager;
        manager->SystemAudio = audio;

        pf::Node& rig = node("SystemCamera", systems.get());
        camera = rig.Add<SystemCamera>();
        camera->TransformAxis = node("Axis", nullptr);
        camera->TransformSnow = node("Snow", nullptr);
        camera->TransformDust = node("Dust", nullptr);
        manager->SystemCamera = camera;
        manager->TransformMarkerWorld = node("MarkerWorld", nullptr);

        text = node("SystemText", systems.get()).Add<SystemText>();
        // The inner node() call runs first and makes the box, which then becomes the label's
        // parent. Each label here gets a box of its own, apart from NumContinent, which has no
        // parent.
        text->DisCommon = node("DisCommon", &node("BoxDis", nullptr)).Add<pf::Label>();
        text->TextNameObject = node("TextNameObject", &node("BoxNameObject", nullptr)).Add<pf::Label>();
        text->TextNameContinent =
            node("TextNameContinent", &node("BoxNameContinent", nullptr)).Add<pf::Label>();
        text->NumContinent = node("NumContinent", nullptr).Add<pf::Label>();
        text->TextVillageText = node("TextVillageText", &node("BoxVillageText", nullptr)).Add<pf::Label>();
        text->TextCelebrate = node("TextCelebrate", &node("BoxCelebrate", nullptr)).Add<pf::Label>();
        text->Manager = manager;
        manager->SystemText = text;

        // The migrant's marker template, under a canvas of its own as in the game.
        pf::Node& marker = node("FollowOutcast", &node("Canvas", nullptr));
        // Made inactive before UiFollow is added, so that the template does not act as a marker
        // itself.
        marker.SetActive(false);
        UiFollow& outcast = marker.Add<UiFollow>();
        outcast.ThisRectTransform = marker;
        outcast.ThisText = node("Text", &marker).Add<pf::Label>();
        outcast.Manager = manager;
        manager->FollowOutcast = outcast;

        // The village readouts share one box, though some fields belong to the manager and others
        // to the text system.
        pf::Node& village = node("BoxVillage", nullptr);
        manager->ImageGaugeVillage = node("GaugeVillage", &village).Add<pf::Image>();
        manager->ImageGaugeVillageLv1 = node("GaugeVillageLv1", &village).Add<pf::Image>();
        manager->NumVillageLv = node("NumVillageLv", &village).Add<pf::Label>();
        text->IconClear = node("IconClear", &village).Add<pf::Image>();
        text->NumManagement = node("NumManagement", &village).Add<pf::Label>();
        text->NumGathering = node("NumGathering", &village).Add<pf::Label>();
        text->NumCraft = node("NumCraft", &village).Add<pf::Label>();

        pf::Node& check = node("ButtonCheck", nullptr);
        // The button and its UiFollow sit on the same node, and the button is then given the
        // follower, so moving the follower moves the button.
        manager->ButtonCheck = check.Add<SystemButton>();
        UiFollow& follow = check.Add<UiFollow>();
        follow.ThisRectTransform = check;
        follow.ThisIcon = node("Icon", &check).Add<pf::Image>();
        manager->ButtonCheck->ThisUiFollow = follow;
        manager->IconPeople = {"icon-people"};
        // One call fills two manager fields: the button through the return value and its menu box
        // through the last argument.
        manager->ButtonSpecial = toggle("ButtonSpecialOn", "GroupSpecial", manager->TransformBoxSpecialMenu);
        manager->ButtonSystem = toggle("ButtonSystemOn", "GroupSystem", manager->TransformBoxSystemMenu);
        manager->Button干渉 = node("Nothing", &node("BoxInteraction", nullptr)).Add<SystemButton>();
    }

    // A menu toggle with its icon and the menu box beside it in one group.
    SystemButton& toggle(const std::string& name, const std::string& group, pf::Ref<pf::Node>& box) {
        pf::Node& g = node(group, nullptr);
        // The box is named by the button: "ButtonSpecialOn" gives BoxSpecialMenu and any other
        // name gives BoxSystemMenu. A third toggle would need a case of its own.
        box = node(name == "ButtonSpecialOn" ? "BoxSpecialMenu" : "BoxSystemMenu", &g);
        pf::Node& n = node(name, &g);
        SystemButton& b = n.Add<SystemButton>();
        b.ThisIcon = node("Icon", &n).Add<pf::Image>();
        return b;
    }

    // Builds the avatar in the same shape as a placed object, with a model and a "ColliderCheck"
    // child, but outside Templates because it is used directly and not copied. Player and
    // ColliderCheck refer to each other, so the links are set once both exist.
    void makeAvatar() {
        pf::Node& root = node("UnitPlayer", nullptr);
        avatar = root.Add<Player>();
        avatar->ThisTransform = root;
        avatar->ThisAnimator = node("Model", &root).Add<pf::Animator>();
        avatar->Joystick = node("Joystick", nullptr).Add<pf::Joystick>();
        pf::Rigidbody& body = root.Add<pf::Rigidbody>();
        // Kinematic, so gravity and collisions do not shift the avatar from where stand() put it.
        body.isKinematic = true;
        avatar->ThisRigidbody = body;
        pf::Node& touch = node("ColliderCheck", &root);
        avatarCheck = touch.Add<ColliderCheck>();
        avatarCheck->ThisPlayer = avatar;
        // Refers to the root and not to the child that carries the check, so that code moving or
        // measuring the object works on the whole of it.
        avatarCheck->ThisTransform = root;
        avatarCheck->TransformObject = avatar->ThisAnimator->node();
        avatarCheck->Manager = manager;
        pf::Collider& range = touch.Add<pf::Collider>();
        range.shape = pf::Collider::Shape::Sphere;
        // A trigger reports overlaps without blocking movement.
        range.isTrigger = true;
        avatar->ThisColliderCheck = avatarCheck;
        avatar->Manager = manager;
        manager->Player = avatar;
    }

    // A placed object: root named after its kind, a model, and the child
    // "ColliderCheck" with its touch range.
    ColliderCheck& objectTemplate(const std::string& name, pf::Node*& root) {
        // The root goes back through the reference parameter because callers still have to add the
        // unit to it. makeMap reuses one variable for all kinds, so a caller must finish with root
        // before the next call overwrites it.
        root = &node(name, templates.get());
        pf::Node& touch = node("ColliderCheck", root);
        ColliderCheck& c = touch.Add<ColliderCheck>();
        c.ThisTransform = *root;
        c.TransformObject = node("Model", root);
        c.TransformPos頭上 = node("Pos頭上", root);
        c.Manager = manager;
        pf::Collider& range = touch.Add<pf::Collider>();
        range.shape = pf::Collider::Shape::Sphere;
        range.isTrigger = true;
        return c;
    }

    // Used for animals, weather and people. The terrain templates get no body.
    pf::Rigidbody& bodyOn(pf::Node& root) {
        pf::Rigidbody& body = root.Add<pf::Rigidbody>();
        body.isKinematic = true;
        return body;
    }

    // Runs in three stages: settings and the tile template, then the grid and the continent lists,
    // then a template for each kind of object. The order matters at the start, because
    // CreateTileAll works from the fields set before it.
    void makeMap() {
        pf::Node& mapNode = node("CreateMap", systems.get());
        map = mapNode.Add<CreateMap>();
        map->Manager = manager;
        map->intWorldSize = kSize;
        map->int大陸数 = kContinents;
        map->floatAltitude変化率 = 1.6666666f;
        map->TransformWorld = node("World", nullptr);
        manager->CreateMap = map;

        pf::Node& tileNode = node("Tile", map->TransformWorld.get());
        Tile& tile = tileNode.Add<Tile>();
        // The tile template must carry its links before the grid is made from it; it hangs under
        // World, not under Templates.
        tile.ThisTransform = tileNode;
        tile.Manager = manager;
        map->Tile = tileNode;
        map->CreateTileAll();
        // Assigned after CreateTileAll, so every list starts empty whatever that call did. Only
        // tiles passed to land() are then listed.
        map->ListListTileContinent.assign(kContinents, {});
        map->ListListPeopleContinent.assign(kContinents, {});

        pf::Node* root = nullptr;
        // Starts at 1 to pass over the enum's zero value. A kind added to EnumTerrain gets a
        // template here by itself, named after the enum value, but it also needs a case in
        // terrainField, or it would overwrite the village's template.
        for (int k = 1; k < pf::EnumCount<EnumTerrain>(); ++k) {
            const auto kind = static_cast<EnumTerrain>(k);
            ColliderCheck& c = objectTemplate(std::string(pf::EnumName(kind)), root);
            // A village has a control component besides its touch check. The two refer to each
            // other, so either can be reached from the other.
            if (kind == EnumTerrain::Village) {
                ControlVillage& v = root->Add<ControlVillage>();
                v.ThisColliderCheck = c;
                v.Manager = manager;
                c.ThisControlVillage = v;
            }
            terrainField(kind) = *root;
        }

        // The unit sits on the root and the check on the child, linked both ways: animal() goes
        // from the check to the unit, and the unit finds its touch range through the check.
        ColliderCheck& a = objectTemplate("Animal", root);
        UnitAnimal& ua = root->Add<UnitAnimal>();
        ua.ThisColliderCheck = a;
        ua.ThisRigidbody = bodyOn(*root);
        ua.Manager = manager;
        a.ThisUnitAnimal = ua;
        map->TransformAnimal = *root;
        // Five separate models that share one name, so a test cannot tell the species apart by the
        // model's name.
        for (auto* field : {&map->AnimatorAnimalBison, &map->AnimatorAnimalCamel, &map->AnimatorAnimalBear,
                            &map->AnimatorAnimalDeer, &map->AnimatorAnimalMammoth})
            *field = node("AnimalModel", templates.get()).Add<pf::Animator>();

        ColliderCheck& w = objectTemplate("Weather", root);
        UnitWeather& uw = root->Add<UnitWeather>();
        uw.ThisColliderCheck = w;
        uw.ThisRigidbody = bodyOn(*root);
        uw.Manager = manager;
        w.ThisUnitWeather = uw;
        // Gives weather a known heading from the start.
        w.SlotEnumMoveDirection = EnumMove::Up;
        // The cloud is the object that gets placed. Wind, rain and thunderstorm are plain nodes
        // without a unit or a collider.
        map->TransformWeatherCloud = *root;
        map->TransformWeatherWind = node("CloudWind", templates.get());
        map->TransformWeatherRain = node("CloudRain", templates.get());
        map->TransformWeatherThunderStorm = node("CloudThunderStorm", templates.get());

        ColliderCheck& p = objectTemplate("People", root);
        UnitPeople& up = root->Add<UnitPeople>();
        up.ThisColliderCheck = p;
        up.ThisRigidbody = bodyOn(*root);
        // The animator goes on the model child that objectTemplate made, not on the root.
        up.ThisAnimator = p.TransformObject->Add<pf::Animator>();
        ControlItem& item = root->Add<ControlItem>();
        // The hand and item positions are children of the model, so a held item follows the model
        // and not just the root.
        item.ThisTransformRightHand = node("HandRight", p.TransformObject.get());
        item.PosHandUpRight = node("PosHandUpRight", p.TransformObject.get());
        item.PosHandUpLeft = node("PosHandUpLeft", p.TransformObject.get());
        item.Pos頭上 = node("PosItem頭上", p.TransformObject.get());
        item.ThisUnitPeople = up;
        item.Manager = manager;
        up.ThisControlItem = item;
        up.Manager = manager;
        p.ThisUnitPeople = up;
        map->TransformPeople = *root;

        for (auto* field : {&map->TransformItemStone, &map->TransformItemSpear, &map->TransformItemWood,
                            &map->TransformItemMeat, &map->TransformItemClay, &map->TransformItemPot,
                            &map->TransformItemPotWheat, &map->TransformItemLog})
            *field = node("ItemModel", templates.get());

        map->TransformVillageBonfire = node("ModelBonfire", templates.get());
        map->TransformVillageClayHouse = node("ModelClayHouse", templates.get());
        map->TransformVillageLogHouse = node("ModelLogHouse", templates.get());
    }

    // Returns a reference to the map's own field, so makeMap can assign through it. Village is
    // handled by the default branch, which also catches any value without a case. The map must
    // already be set.
    pf::Ref<pf::Node>& terrainField(EnumTerrain kind) {
        switch (kind) {
        case EnumTerrain::Stone:
            return map->TransformTerrainStone;
        case EnumTerrain::Grass:
            return map->TransformTerrainGrass;
        case EnumTerrain::Tree:
            return map->TransformTerrainTree;
        case EnumTerrain::TreeDead:
            return map->TransformTerrainTreeDead;
        case EnumTerrain::Desert:
            return map->TransformTerrainDesert;
        case EnumTerrain::Cold:
            return map->TransformTerrainCold;
        case EnumTerrain::Oasis:
            return map->TransformTerrainOasis;
        case EnumTerrain::ClayLayer:
            return map->TransformTerrainClayLayer;
        case EnumTerrain::Wheat:
            return map->TransformTerrainWheat;
        case EnumTerrain::Forest:
            return map->TransformTerrainForest;
        case EnumTerrain::Log:
            return map->TransformTerrainLog;
        default:
            return map->TransformVillage;
        }
    }

    std::filesystem::path oldRoot_;
};
