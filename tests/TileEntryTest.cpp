#include "SmallWorld.h"

#include <gtest/gtest.h>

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
    EXPECT_FALSE(avatarCheck->TransformObject.get() && avatarCheck->TransformObject->activeSelf());

    at(7, 7).OnTriggerEnter(avatarBody()); // crossed while carried: ignored
    EXPECT_EQ(avatar->SlotTileEnter.get(), &shore);
    run(1.2f);
    EXPECT_FALSE(avatarCheck->Tween強制移動);
    EXPECT_NEAR(avatar->node().position().x, shore.ThisTransform->position().x, 1e-3f);
    EXPECT_NEAR(avatar->node().position().z, shore.ThisTransform->position().z, 1e-3f);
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
    EXPECT_EQ(follow.SlotTransformFollow.get(), t.Pos頭上.get());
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
