#include "SmallWorld.h"

#include "platform/core/Rotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

bool heardDrift(pf::AudioSource& source) {
    for (const pf::PlayRequest& r : source.TakeQueued())
        if (r.clip.name == "Drift") return true;
    return false;
}

} // namespace

// The avatar walks from (5, 7) toward +X; continent 1 ends there.
class TileEntryTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        bodyBox = avatar->node().Add<pf::Collider>();
        from = &land(5, 7, 1);
        avatar->SetSlotTileEnter(*from);
        avatar->node().SetPosition(from->ThisTransform->position());
        run(1.0f);
        audio->ThisAudioSource->TakeQueued();
    }
    pf::Collider& avatarBody() { return *bodyBox; }
    pf::Node& confirm() { return manager->ButtonCheck->node(); }

    pf::Ref<pf::Collider> bodyBox;
    Tile* from = nullptr;
};

TEST_F(TileEntryTest, SteppingIntoTheSeaDriftsToTheFarShore) {
    Tile& shore = land(9, 7, 2);
    at(6, 7).OnTriggerEnter(avatarBody());
    EXPECT_EQ(avatar->SlotTileEnter.get(), &shore); // at once, before the drift
    EXPECT_TRUE(avatarCheck->Tween強制移動);
    EXPECT_FALSE(confirm().activeSelf());
    run(0.1f);
    EXPECT_TRUE(heardDrift(*audio->ThisAudioSource));
    EXPECT_FALSE(avatarCheck->TransformObject->activeSelf());

    at(7, 7).OnTriggerEnter(avatarBody()); // crossed while carried: ignored
    EXPECT_EQ(avatar->SlotTileEnter.get(), &shore);
    run(1.2f);
    EXPECT_FALSE(avatarCheck->Tween強制移動);
    EXPECT_FALSE(avatar->ThisAnimator->GetBool("Action")) << "a drift ends in no action";
    EXPECT_NEAR(avatar->node().position().x, shore.ThisTransform->position().x, 1e-3f);
    EXPECT_NEAR(avatar->node().position().z, shore.ThisTransform->position().z, 1e-3f);
}

// The model is hidden for the drift and shows again 0.75 s later, in unscaled
// time: a menu opened meanwhile does not keep it hidden.
TEST_F(TileEntryTest, TheAvatarIsHiddenForThreeQuartersOfASecondOfItsDrift) {
    land(9, 7, 2);
    pf::Node& model = *avatarCheck->TransformObject;
    at(6, 7).OnTriggerEnter(avatarBody());
    pf::Time::SetTimeScale(0.0f);
    run(0.7f);
    EXPECT_FALSE(model.activeSelf());
    run(0.1f);
    EXPECT_TRUE(model.activeSelf());
    pf::Time::SetTimeScale(1.0f);
}

TEST_F(TileEntryTest, WithNoLandBeforeTheBorderTheAvatarIsCarriedBack) {
    at(6, 7).OnTriggerEnter(avatarBody());
    EXPECT_EQ(avatar->SlotTileEnter.get(), from);
    EXPECT_TRUE(avatarCheck->Tween強制移動);
    run(1.5f);
    EXPECT_FALSE(heardDrift(*audio->ThisAudioSource));
    EXPECT_NEAR(avatar->node().position().x, from->ThisTransform->position().x, 1e-3f);
}

TEST_F(TileEntryTest, WhileAUnitIsSelectedTheAvatarKeepsItsTile) {
    Tile& beside = land(5, 8, 1);
    avatar->SlotColliderTarget = animal(land(4, 7, 1));
    confirm().SetActive(true);
    beside.OnTriggerEnter(avatarBody());
    EXPECT_EQ(avatar->SlotTileEnter.get(), from);
    EXPECT_FALSE(confirm().activeSelf());
    EXPECT_FALSE(manager->TransformMarkerWorld->activeSelf());
}

struct OfferCase {
    int continent;
    const char* terrain; // nullptr: bare
    bool peopleThere;
    bool offered;
};

class TileEntryOfferTest : public TileEntryTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(TileEntryOfferTest, TheConfirmButtonOffersTheFirstPersonOnlyOnAnEmptyContinentOfOrigin) {
    const OfferCase c = GetParam();
    Tile& t = land(5, 8, c.continent);
    if (c.terrain) put(t, c.terrain);
    if (c.peopleThere) people(land(2, 2, c.continent));
    confirm().SetName("Nothing");
    t.OnTriggerEnter(avatarBody());
    EXPECT_EQ(avatar->SlotTileEnter.get(), &t);
    EXPECT_EQ(confirm().activeSelf(), c.offered);
    EXPECT_EQ(manager->TransformMarkerWorld->activeSelf(), c.offered);
    if (!c.offered) return;
    EXPECT_EQ(confirm().name(), "PutPeple");
    UiFollow& follow = *manager->ButtonCheck->ThisUiFollow;
    EXPECT_EQ(follow.ThisIcon->sprite, manager->IconPeople);
    // The marker follows the tile's overhead anchor, made for it above the tile.
    ASSERT_NE(t.Pos頭上.get(), nullptr);
    EXPECT_EQ(follow.SlotTransformFollow.get(), t.Pos頭上.get());
    EXPECT_EQ(t.Pos頭上->parent(), t.ThisTransform.get());
    EXPECT_EQ(t.Pos頭上->position(),
              t.ThisTransform->position() + glm::vec3(0.0f, Tile::kOverheadHeight, 0.0f));
    EXPECT_EQ(manager->TransformMarkerWorld->position(), t.ThisTransform->position());
}

INSTANTIATE_TEST_SUITE_P(Offers, TileEntryOfferTest,
                         ::testing::Values(OfferCase{1, nullptr, false, true},
                                           OfferCase{1, "Stone", false, true},
                                           OfferCase{1, "Village", false, false},
                                           OfferCase{1, nullptr, true, false},
                                           OfferCase{2, nullptr, false, false}));

TEST_F(TileEntryTest, OtherBodiesAndTheAvatarsTouchRangeChangeNothing) {
    Tile& beside = land(5, 8, 1);
    ColliderCheck& bison = animal(land(2, 2, 1));
    beside.OnTriggerEnter(*bison.ThisTransform->Add<pf::Collider>().node().Get<pf::Collider>());
    beside.OnTriggerEnter(touchOf(*avatarCheck)); // on the child "ColliderCheck", not the avatar's own node
    EXPECT_EQ(avatar->SlotTileEnter.get(), from);
}

TEST_F(TileEntryTest, TheMarkerRestartsItsSinglePulseWhenPlacedAgain) {
    Tile& a = land(5, 8, 1);
    Tile& b = land(5, 9, 1);
    manager->SetMarkerWorld(*a.ThisTransform);
    const pf::TweenHandle first = manager->TweenMarkerWorld;
    run(0.5f);
    manager->SetMarkerWorld(*b.ThisTransform);
    EXPECT_FALSE(first);
    EXPECT_FLOAT_EQ(manager->TransformMarkerWorld->localScale().x, 0.75f);
    pf::Time::SetTimeScale(0.0f); // the pulse runs on while a menu is open
    run(1.0f);
    EXPECT_NEAR(manager->TransformMarkerWorld->localScale().x, 1.0f, 0.02f);
    run(1.0f);
    EXPECT_NEAR(manager->TransformMarkerWorld->localScale().x, 0.75f, 0.02f);
}

// The whole road with real physics: the stick walks the avatar east off the
// coast, the tile volumes report it and it lands on the far shore.
TEST_F(TileEntryTest, WalkingOffTheCoastWithTheStickEndsOnTheFarShore) {
    Tile& shore = land(9, 7, 2, EnumClimate::Desert);
    for (int x = 4; x <= 9; ++x) {
        pf::Collider& volume = at(x, 7).node().Add<pf::Collider>();
        volume.isTrigger = true;
        volume.center = {0.0f, 0.5f, 0.0f};
        volume.size = {CreateMap::FLOAT_SCALE_WORLD, 3.0f, CreateMap::FLOAT_SCALE_WORLD};
    }
    bodyBox->size = {0.6f, 1.0f, 0.6f};
    bodyBox->center = {0.0f, 0.5f, 0.0f};
    avatar->Joystick->SetInput(1.0f, 0.0f);
    run(0.6f); // 2.5 units to the coast at 7.5 units per second; the drift has begun
    EXPECT_TRUE(avatarCheck->Tween強制移動);
    avatar->Joystick->SetInput(0.0f, 0.0f);
    run(1.5f);
    EXPECT_EQ(avatar->SlotTileEnter.get(), &shore);
    EXPECT_NEAR(avatar->node().position().x, shore.ThisTransform->position().x, 0.5f);
    EXPECT_TRUE(camera->TransformDust->activeSelf());
}

// --- People entering tiles

// Continent 1 is the block (2..5, 5..8), continent 2 the block (8..9, 5..8)
// with one tile (6, 8) reaching toward continent 1; the sea lies between.
class PeopleEntryTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        for (int x = 2; x <= 5; ++x)
            for (int z = 5; z <= 8; ++z)
                put(land(x, z, 1), "TreeDead");
        for (int x = 8; x <= 9; ++x)
            for (int z = 5; z <= 8; ++z)
                land(x, z, 2);
        land(6, 8, 2);
        stand(at(3, 6));
        avatar->node().SetPosition(at(3, 6).ThisTransform->position() + glm::vec3(0.0f, 50.0f, 0.0f));
        audio->ThisAudioSource->TakeQueued();
    }

    UnitPeople& walker(Tile& t, EnumRole role = EnumRole::Gathering) {
        ColliderCheck& c = people(t, role);
        c.ThisTransform->Add<pf::Collider>();
        // Only entries are measured here, not the person's own walk.
        c.ThisUnitPeople->enabled = false;
        return *c.ThisUnitPeople;
    }
    static pf::Collider& bodyOf(UnitPeople& p) {
        return *p.ThisColliderCheck->ThisTransform->Get<pf::Collider>();
    }
    static bool pushed(UnitPeople& p) { return static_cast<bool>(p.ThisColliderCheck->Tween強制移動); }
    void bare(Tile& t) { t.RemoveTerrain(); }
};

struct PushCase {
    int x, z;
    bool desert;
    bool keepsTarget;
};

class PeoplePushBackTest : public PeopleEntryTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PeoplePushBackTest, APersonIsCarriedBackOntoItsOwnTile) {
    const PushCase c = GetParam();
    Tile& own = at(5, 7);
    UnitPeople& p = walker(own);
    if (c.desert) {
        bare(at(c.x, c.z));
        put(at(c.x, c.z), "Desert");
    }
    ColliderCheck& goal = *at(2, 5).SlotObjectTerrain;
    p.SlotTransform目標 = goal.ThisTransform;
    p.floatTimeCheck = 6.0f;
    p.floatTimeCount = 3.0f;
    at(c.x, c.z).OnTriggerEnter(bodyOf(p));
    EXPECT_EQ(p.SlotTileEnter.get(), &own);
    EXPECT_TRUE(pushed(p));
    EXPECT_EQ(static_cast<bool>(p.SlotTransform目標), c.keepsTarget);
    // In every case it decides again a full interval later, not at once.
    EXPECT_FLOAT_EQ(p.floatTimeCount, 0.0f);
    run(2.1f);
    EXPECT_NEAR(p.ThisColliderCheck->ThisTransform->position().x, own.ThisTransform->position().x - 0.75f,
                1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PeoplePushBackTest,
                         ::testing::Values(PushCase{4, 7, true, false},    // desert ground
                                           PushCase{6, 7, false, true},    // the sea only bars the way
                                           PushCase{6, 8, false, false})); // another continent

TEST_F(PeopleEntryTest, APersonPassingOverATileOnlyTakesItAsItsTile) {
    UnitPeople& p = walker(at(5, 7));
    p.SlotTransform目標 = at(2, 5).ThisTransform;
    bare(at(4, 7));
    at(4, 7).OnTriggerEnter(bodyOf(p));
    EXPECT_EQ(p.SlotTileEnter.get(), &at(4, 7));
    EXPECT_EQ(p.SlotTransform目標.get(), at(2, 5).ThisTransform.get());
    EXPECT_FALSE(pushed(p));
    EXPECT_FALSE(at(4, 7).SlotObjectWeather);

    // Entries while carried do not count.
    p.ThisColliderCheck->Move強制移動(false);
    at(4, 6).OnTriggerEnter(bodyOf(p));
    EXPECT_EQ(p.SlotTileEnter.get(), &at(4, 7));
}

TEST_F(PeopleEntryTest, AManagerReachingAFreeTileFoundsTheVillageThere) {
    UnitPeople& p = walker(at(4, 7), EnumRole::Management);
    p.ThisControlItem->GetItem(EnumItem::Wood);
    Tile& site = at(5, 8);
    bare(site);
    p.SlotTransform目標 = site.ThisTransform;
    site.OnTriggerEnter(bodyOf(p));
    EXPECT_FALSE(p.SlotTransform目標);
    EXPECT_EQ(p.SlotTileEnter.get(), &site);
    ASSERT_TRUE(data->ArrayVillage[1]);
    EXPECT_EQ(data->ArrayVillage[1]->SlotEnumVillage, EnumVillage::Bonfire);
    EXPECT_FALSE(site.SlotObjectWeather) << "a founded village raises no wind";
    EXPECT_TRUE(pushed(p));
}

TEST_F(PeopleEntryTest, AnExploredTileGetsTheAnimalOfItsGroundOrElseAWind) {
    UnitPeople& p = walker(at(4, 7));
    Tile& grass = at(3, 7);
    bare(grass);
    put(grass, "Grass");
    p.SlotTransform目標 = grass.ThisTransform;
    grass.OnTriggerEnter(bodyOf(p));
    ASSERT_TRUE(grass.SlotObjectAnimal);
    EXPECT_EQ(grass.SlotObjectAnimal->ThisUnitAnimal->SlotEnumAnimal, EnumAnimal::Bison);
    EXPECT_TRUE(pushed(p)) << "it dashes onto the tile it placed on";

    UnitPeople& q = walker(at(4, 6));
    Tile& coast = at(5, 5);
    bare(coast);
    q.SlotTransform目標 = coast.ThisTransform;
    coast.OnTriggerEnter(bodyOf(q));
    ASSERT_TRUE(coast.SlotObjectWeather);
    EXPECT_EQ(coast.SlotObjectWeather->ThisUnitWeather->SlotEnumWeather, EnumWeather::Wind);
}

TEST_F(PeopleEntryTest, ASelectedPersonReachingItsTargetTileDoesNothingThere) {
    UnitPeople& p = walker(at(4, 6));
    Tile& coast = at(5, 5);
    bare(coast);
    p.SlotTransform目標 = coast.ThisTransform;
    avatar->SlotColliderTarget = p.ThisColliderCheck;
    coast.OnTriggerEnter(bodyOf(p));
    EXPECT_EQ(p.SlotTileEnter.get(), &coast);
    EXPECT_EQ(p.SlotTransform目標.get(), coast.ThisTransform.get());
    EXPECT_FALSE(coast.SlotObjectWeather);
}

TEST_F(PeopleEntryTest, AMigrantArrivingOnItsDestinationSettlesThere) {
    UnitPeople& p = walker(at(5, 8), EnumRole::Outcast);
    p.ThisControlItem->GetItem(EnumItem::Wood);
    p.SetFollowOutcast(2);
    const pf::Ref<UiFollow> marker = p.SlotFollowPop;
    at(6, 8).OnTriggerEnter(bodyOf(p));
    EXPECT_EQ(p.ThisEnumRole, EnumRole::Gathering);
    EXPECT_EQ(p.SlotTileEnter.get(), &at(6, 8));
    EXPECT_TRUE(map->ListListPeopleContinent[1].empty());
    ASSERT_EQ(map->ListListPeopleContinent[2].size(), 1u);
    EXPECT_EQ(p.ThisControlItem->SlotEnumItem, EnumItem::Nothing);
    EXPECT_EQ(text->TextCelebrate->text, "移住しました");
    run(0.05f);
    EXPECT_FALSE(marker);
    bool continent = false;
    for (const pf::PlayRequest& r : audio->ThisAudioSource->TakeQueued())
        continent = continent || r.clip.name == "Continent";
    EXPECT_TRUE(continent);
}

// After a drift the migrant's tile is already the far shore; the continent it
// lives on is still the one it left, and it must not stay listed there.
TEST_F(PeopleEntryTest, AMigrantDriftingOverTheSeaMovesToTheFarContinentsList) {
    for (const char* destination : {"2", "9"}) { // arriving, or only passing through
        UnitPeople& p = walker(at(5, 6), EnumRole::Outcast);
        p.SetFollowOutcast(2);
        p.SlotFollowPop->ThisText->text = destination;
        at(6, 6).OnTriggerEnter(bodyOf(p));
        EXPECT_EQ(p.SlotTileEnter.get(), &at(8, 6));
        EXPECT_TRUE(pushed(p));
        run(2.1f);
        at(8, 7).OnTriggerEnter(bodyOf(p));
        const auto& home = map->ListListPeopleContinent[1];
        const auto& there = map->ListListPeopleContinent[2];
        EXPECT_EQ(std::count(home.begin(), home.end(), pf::Ref<UnitPeople>(p)), 0) << destination;
        EXPECT_EQ(std::count(there.begin(), there.end(), pf::Ref<UnitPeople>(p)), 1) << destination;
        EXPECT_EQ(p.ThisEnumRole, destination == std::string("2") ? EnumRole::Gathering : EnumRole::Outcast);
    }
}

TEST_F(PeopleEntryTest, AMigrantIsHiddenForOneAndThreeQuarterSecondsOfItsCrossing) {
    UnitPeople& p = walker(at(5, 6), EnumRole::Outcast);
    pf::Node& model = *p.ThisColliderCheck->TransformObject;
    at(6, 6).OnTriggerEnter(bodyOf(p));
    run(1.7f);
    EXPECT_FALSE(model.activeSelf());
    run(0.1f);
    EXPECT_TRUE(model.activeSelf());
}

// Only a label that is a plain decimal number names a destination.
TEST_F(PeopleEntryTest, AMigrantWhoseMarkerIsNoNumberHasNotArrived) {
    for (const char* label : {"", "二", "2a", " 2", "+2", "2.0"}) {
        UnitPeople& p = walker(at(5, 8), EnumRole::Outcast);
        p.SetFollowOutcast(2);
        p.SlotFollowPop->ThisText->text = label;
        at(6, 8).OnTriggerEnter(bodyOf(p));
        EXPECT_EQ(p.ThisEnumRole, EnumRole::Outcast) << "'" << label << "'";
        EXPECT_TRUE(p.SlotFollowPop) << "'" << label << "'";
        EXPECT_EQ(p.SlotTileEnter.get(), &at(6, 8)) << "passing through";
        EXPECT_NE(text->TextCelebrate->text, "移住しました");
    }
}

TEST_F(PeopleEntryTest, AMigrantWithNoShoreAheadIsCarriedBack) {
    UnitPeople& p = walker(at(3, 8), EnumRole::Outcast);
    at(3, 9).OnTriggerEnter(bodyOf(p));
    EXPECT_EQ(p.SlotTileEnter.get(), &at(3, 8));
    EXPECT_TRUE(pushed(p));
    EXPECT_EQ(map->ListListPeopleContinent[1].size(), 1u);
}

// --- Walking off a raised coast, with the real ground and entry volumes

// Continent 1 is the block (2..5, 2..5), continent 2 the strip x = 8 (z 2..5),
// both at one altitude; the rest is sea. The ground mesh climbs from a coast
// cell's centre to the land's height at its edge, so a mover is still well
// above sea level when it crosses into the sea cell.
class CoastWalkTest : public SmallWorld {
protected:
    void raise(int altitude) {
        pf::Node& ground = engine.CreateNode("MeshWorld");
        pf::Collider& mesh = ground.Add<pf::Collider>();
        mesh.shape = pf::Collider::Shape::Mesh;
        map->ColliderMeshWorld = mesh;
        for (int x = 2; x <= 5; ++x)
            for (int z = 2; z <= 5; ++z)
                land(x, z, 1, EnumClimate::Prairie, altitude);
        for (int z = 2; z <= 5; ++z)
            land(8, z, 2, EnumClimate::Prairie, altitude);
        for (int x = 0; x < kSize; ++x)
            for (int z = 0; z < kSize; ++z) {
                Tile& t = at(x, z);
                if (t.intAltitude > 0) map->ChangeMeshAltitude(t);
                pf::Collider& volume = t.node().Add<pf::Collider>();
                volume.isTrigger = true;
                volume.center = {0.0f, (Tile::kEntryAbove - Tile::kEntryBelow) / 2.0f, 0.0f};
                volume.size = {CreateMap::FLOAT_SCALE_WORLD, Tile::kEntryAbove + Tile::kEntryBelow,
                               CreateMap::FLOAT_SCALE_WORLD};
            }
    }

    // A body that falls and keeps to the ground, as the game's units do.
    static void groundBody(pf::Node& root, pf::Rigidbody& body) {
        pf::Collider& box = root.Add<pf::Collider>();
        box.center = {0.0f, 0.5f, 0.0f};
        box.size = {0.6f, 1.0f, 0.6f};
        body.isKinematic = false;
        body.useGravity = true;
    }

    bool overSea(const glm::vec3& p) {
        const int x = static_cast<int>(std::floor(p.x / CreateMap::FLOAT_SCALE_WORLD + 0.5f));
        const int z = static_cast<int>(std::floor(p.z / CreateMap::FLOAT_SCALE_WORLD + 0.5f));
        return x < 0 || z < 0 || x >= kSize || z >= kSize || at(x, z).SlotEnumClimate == EnumClimate::Ocean;
    }

    struct Walk {
        int loose = 0;   // steps over a sea cell without being carried off it
        int carried = 0; // steps in a forced move
        glm::vec3 firstLoose{0.0f};
    };

    // One physics step per frame.
    Walk walk(ColliderCheck& mover, float seconds) {
        Walk w;
        for (int i = 0; i < static_cast<int>(seconds * 50.0f); ++i) {
            engine.Frame(1.0f / 50.0f);
            const glm::vec3 p = mover.ThisTransform->position();
            if (mover.Tween強制移動)
                ++w.carried;
            else if (overSea(p) && w.loose++ == 0)
                w.firstLoose = p;
        }
        return w;
    }
};

struct CoastCase {
    int altitude;
    float h, v; // the stick, held toward the sea; 0.95 of its rim or more dashes
};

class CoastWalkAvatarTest : public CoastWalkTest, public ::testing::WithParamInterface<CoastCase> {};

TEST_P(CoastWalkAvatarTest, TheAvatarIsCarriedOffTheSeaTheMomentItCrossesTheCoast) {
    const CoastCase c = GetParam();
    raise(c.altitude);
    groundBody(avatar->node(), *avatar->ThisRigidbody);
    Tile& from = at(4, 4);
    avatar->SetSlotTileEnter(from);
    avatar->node().SetPosition(from.ThisTransform->position());
    run(0.2f);

    avatar->Joystick->SetInput(c.h, c.v);
    const Walk out = walk(*avatarCheck, 5.0f);
    EXPECT_EQ(out.loose, 0) << "first at (" << out.firstLoose.x << ", " << out.firstLoose.y << ", "
                            << out.firstLoose.z << ")";
    EXPECT_GT(out.carried, 0); // it did reach the sea
    avatar->Joystick->SetInput(0.0f, 0.0f);
    EXPECT_EQ(walk(*avatarCheck, 2.0f).loose, 0);

    // It ends standing on land: its own tile, or the far shore after a drift.
    const Tile& tile = *avatar->SlotTileEnter;
    EXPECT_NE(tile.SlotEnumClimate, EnumClimate::Ocean);
    EXPECT_FALSE(overSea(avatar->node().position()));
    EXPECT_NEAR(avatar->node().position().y, tile.ThisTransform->position().y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Approaches, CoastWalkAvatarTest,
                         ::testing::Values(CoastCase{1, 1.0f, 0.0f},       // low coast, dash east: drifts
                                           CoastCase{2, 0.8f, 0.0f},       // walk east: drifts
                                           CoastCase{3, 0.0f, 1.0f},       // dash north: carried back
                                           CoastCase{3, -0.8f, 0.0f},      // walk west
                                           CoastCase{4, 0.0f, -1.0f},      // dash south
                                           CoastCase{4, 0.7071f, 0.7071f}, // dash through a corner
                                           CoastCase{2, -0.6f, 0.6f},      // walk north-west
                                           CoastCase{3, 0.6f, -0.6f}));    // walk south-east

TEST_F(CoastWalkTest, APersonHeadingOutToSeaIsCarriedBackAtTheCoast) {
    raise(3);
    Tile& own = at(5, 4);
    ColliderCheck& c = people(own);
    UnitPeople& p = *c.ThisUnitPeople;
    groundBody(*c.ThisTransform, *p.ThisRigidbody);
    c.ThisTransform->SetPosition(own.ThisTransform->position());
    c.ThisTransform->SetLocalRotation(pf::Euler(0.0f, 90.0f, 0.0f)); // facing +X, the sea
    p.SlotTransform目標 = at(8, 4).ThisTransform;                    // over the water: full speed
    p.floatTimeCheck = 100.0f;
    p.floatTimeCount = 0.0f;

    const Walk out = walk(c, 6.0f);
    EXPECT_EQ(out.loose, 0) << "first at (" << out.firstLoose.x << ", " << out.firstLoose.y << ", "
                            << out.firstLoose.z << ")";
    EXPECT_GT(out.carried, 0);
    EXPECT_EQ(p.SlotTileEnter->NoContinent, 1);
}

// A lone gatherer on a bare coastal tile, the only other place to explore two
// tiles along the coast. Its own tile is no place to explore: it is in there
// already and would walk through it into the sea, be carried back and choose
// it again for good (a departure: the explore search leaves the own tile out).
TEST_F(CoastWalkTest, ALoneExplorerOnABareCoastMovesOnInsteadOfWalkingIntoTheSea) {
    raise(3);
    for (const pf::Ref<Tile>& t : map->ListListTileContinent[1])
        if (t.get() != &at(5, 4) && t.get() != &at(5, 2)) put(*t, "TreeDead");
    Tile& own = at(5, 4);
    ColliderCheck& c = people(own);
    UnitPeople& p = *c.ThisUnitPeople;
    groundBody(*c.ThisTransform, *p.ThisRigidbody);
    c.ThisTransform->SetPosition(own.ThisTransform->position());
    stand(at(3, 3));
    avatar->node().SetPosition(at(3, 3).ThisTransform->position() + glm::vec3(0.0f, 50.0f, 0.0f));

    // Weather drifts on, so the wind is looked for every second.
    int seconds = 0;
    int loose = 0;
    while (seconds < 12 && !at(5, 2).SlotObjectWeather) {
        loose += walk(c, 1.0f).loose;
        ++seconds;
    }
    EXPECT_TRUE(at(5, 2).SlotObjectWeather) << "the other coast is explored";
    EXPECT_LE(seconds, 7);
    EXPECT_EQ(loose, 0);
}
