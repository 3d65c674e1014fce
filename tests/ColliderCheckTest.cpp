/*
 * Drives ColliderCheck in a small built world and checks what it does to the unit, the avatar, the
 * menus and the animators. The selection tests call OnTriggerEnter and OnTriggerExit by hand with
 * touchOf(other), so no physics step is needed; the last test moves a rigid body and lets the
 * engine deliver the same calls. A touch by the avatar fills its SlotColliderTarget, which later
 * touches and leaves are judged against. Turning, forced moves, actions and hiding take time, so
 * those tests start them and then step the engine with run(seconds), looking just before and just
 * after each expected moment.
 */
#include "SmallWorld.h"

#include "platform/core/Rotation.h"
#include "units/CollisionFall.h"

#include <gtest/gtest.h>

namespace {

// Looks at direct children, not deeper ones. A node already marked for destruction counts as gone
// even while it is still listed under its parent.
bool hasChildNamed(const pf::Node& node, std::string_view name) {
    for (size_t i = 0; i < node.childCount(); ++i)
        if (node.child(i).name() == name && !node.child(i).pendingDestroy()) return true;
    return false;
}

} // namespace

// The ground is a 5 × 5 block, x and z from 2 to 6, with the avatar in its middle at (4, 4), so
// each neighbouring tile a test uses is land. The later fixtures build on this one and rely on
// that position.
class ColliderCheckTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        for (int x = 2; x <= 6; ++x)
            for (int z = 2; z <= 6; ++z)
                land(x, z);
        stand(at(4, 4));
    }

    // The menus are shown and hidden through the node above each box, so the tests read the active
    // flag of the parent and not of the box itself.
    pf::Node& specialGroup() { return *manager->TransformBoxSpecialMenu->parent(); }
    pf::Node& systemGroup() { return *manager->TransformBoxSystemMenu->parent(); }
};

// --- Selection

TEST_F(ColliderCheckTest, TheAvatarTouchingAnAnimalSelectsItAndHidesBothMenus) {
    ColliderCheck& bison = animal(at(4, 5));
    // The marker is placed before the touch so that finding it inactive afterwards says something
    // about the touch.
    manager->SetMarkerWorld(*at(4, 4).ThisTransform);
    bison.OnTriggerEnter(touchOf(*avatarCheck));
    EXPECT_TRUE(bison.bool選択中);
    EXPECT_EQ(avatar->SlotColliderTarget.get(), &bison);
    EXPECT_FALSE(manager->TransformMarkerWorld->activeSelf()) << "the tile marker gives way";
    EXPECT_EQ(bison.TransformObject->layer(), pf::Layer::Outline);
    // The avatar is at z 4 and the bison at z 5, so the direction from avatar to bison is (0, +1),
    // which is Up.
    EXPECT_EQ(bison.SlotEnumMoveDirection, EnumMove::Up) << "turns its back on the avatar below it";
    EXPECT_FALSE(specialGroup().activeSelf());
    EXPECT_FALSE(systemGroup().activeSelf());
}

class WalkThroughTest : public ColliderCheckTest, public ::testing::WithParamInterface<const char*> {};

// These kinds get the same call as the bison above but must leave the avatar's target empty and
// the system menu up, or walking across terrain would keep taking the menu away.
TEST_P(WalkThroughTest, TheAvatarWalkingIntoTerrainOrAVillageSelectsNothing) {
    ColliderCheck& object = put(at(4, 5), GetParam());
    object.OnTriggerEnter(touchOf(*avatarCheck));
    EXPECT_FALSE(object.bool選択中);
    EXPECT_FALSE(avatar->SlotColliderTarget);
    EXPECT_TRUE(systemGroup().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkThroughTest, ::testing::Values("Stone", "Village", "Desert"));

// The avatar holds one target at a time. The leave has to compare the unit being left with the
// held one: clearing the target on any leave would drop the first unit while the avatar still
// touches it.
TEST_F(ColliderCheckTest, ASecondUnitIsNotSelectedAndLeavingItKeepsTheFirst) {
    ColliderCheck& first = animal(at(4, 5));
    ColliderCheck& second = weather(at(5, 4));
    first.OnTriggerEnter(touchOf(*avatarCheck));
    second.OnTriggerEnter(touchOf(*avatarCheck));
    EXPECT_FALSE(second.bool選択中);
    EXPECT_EQ(avatar->SlotColliderTarget.get(), &first);
    second.OnTriggerExit(touchOf(*avatarCheck));
    EXPECT_TRUE(first.bool選択中);
    EXPECT_EQ(avatar->SlotColliderTarget.get(), &first);
}

// Here the avatar's component is the receiver, not the one touching. Neither a person nor the
// avatar itself may make it select anything, as the avatar would then be its own target or a
// target's mirror image.
TEST_F(ColliderCheckTest, TheAvatarsOwnComponentIgnoresTouches) {
    ColliderCheck& person = people(at(4, 5));
    avatarCheck->OnTriggerEnter(touchOf(person));
    avatarCheck->OnTriggerEnter(touchOf(*avatarCheck));
    EXPECT_FALSE(avatarCheck->bool選択中);
    EXPECT_FALSE(avatar->SlotColliderTarget);
}

TEST_F(ColliderCheckTest, LeavingTheSelectedUnitReleasesItAndRestoresTheScreen) {
    ColliderCheck& bison = animal(at(4, 5));
    bison.OnTriggerEnter(touchOf(*avatarCheck));
    // The text and the button are set by hand to what a selection could have left on screen, so
    // the empty text and hidden button below must come from the leave.
    text->DisCommon->text = "バイソン";
    manager->ButtonCheck->node().SetActive(true);

    bison.OnTriggerExit(touchOf(*avatarCheck));
    EXPECT_FALSE(bison.bool選択中);
    EXPECT_FALSE(avatar->SlotColliderTarget);
    EXPECT_EQ(bison.TransformObject->layer(), pf::Layer::Default);
    EXPECT_EQ(text->DisCommon->text, "");
    EXPECT_FALSE(manager->ButtonCheck->node().activeSelf());
    EXPECT_FALSE(manager->Button干渉->node().parent()->activeSelf());
    EXPECT_TRUE(systemGroup().activeSelf());
}

TEST_F(ColliderCheckTest, SelectingAPersonThreatensAndReleasingItMakesItDecideAtOnce) {
    ColliderCheck& person = people(at(4, 5));
    UnitPeople& unit = *person.ThisUnitPeople;
    pf::Animator& animator = *unit.ThisAnimator;
    animator.SetBool("移動中", true);
    // The count is put well short of its limit, 1 of 6. After the release it must read 6, the
    // limit itself, so the next decision is due at once instead of 5 seconds later.
    unit.floatTimeCount = 1.0f;
    unit.floatTimeCheck = 6.0f;

    person.OnTriggerEnter(touchOf(*avatarCheck));
    EXPECT_TRUE(animator.GetBool("威嚇中"));
    EXPECT_FALSE(animator.GetBool("移動中"));

    person.OnTriggerExit(touchOf(*avatarCheck));
    EXPECT_FLOAT_EQ(unit.floatTimeCount, 6.0f);
    EXPECT_FALSE(animator.GetBool("威嚇中"));
}

// Unlike a person, whose count jumps to its limit, a weather unit goes back to 0 and waits a whole
// interval before it drifts again.
TEST_F(ColliderCheckTest, ReleasingAWeatherUnitRestartsItsDriftInterval) {
    ColliderCheck& cloud = weather(at(4, 5));
    cloud.ThisUnitWeather->floatTimeCount = 2.5f;
    cloud.OnTriggerEnter(touchOf(*avatarCheck));
    cloud.OnTriggerExit(touchOf(*avatarCheck));
    EXPECT_FLOAT_EQ(cloud.ThisUnitWeather->floatTimeCount, 0.0f);
}

// Both people touch the same stone, but one is heading for another. The target is compared with
// the touched object's transform, so passing an object on the way does not end a walk to somewhere
// else.
TEST_F(ColliderCheckTest, APersonReachingItsTargetLosesTheTargetOthersKeepTheirs) {
    ColliderCheck& stone = put(at(5, 5), "Stone");
    ColliderCheck& other = put(at(5, 6), "Stone");
    ColliderCheck& heading = people(at(4, 5));
    ColliderCheck& elsewhere = people(at(4, 6));
    heading.ThisUnitPeople->SlotTransform目標 = stone.ThisTransform;
    elsewhere.ThisUnitPeople->SlotTransform目標 = other.ThisTransform;

    stone.OnTriggerEnter(touchOf(heading));
    stone.OnTriggerEnter(touchOf(elsewhere));
    EXPECT_FALSE(heading.ThisUnitPeople->SlotTransform目標);
    EXPECT_EQ(elsewhere.ThisUnitPeople->SlotTransform目標, other.ThisTransform);
}

TEST_F(ColliderCheckTest, APersonWithoutTargetIsNotTakenForOneHeadingHere) {
    ColliderCheck& stone = put(at(5, 5), "Stone");
    ColliderCheck& wandering = people(at(4, 5));
    stone.ThisTransform = nullptr; // an object whose node is unset must not match an empty target
    stone.OnTriggerEnter(touchOf(wandering));
    EXPECT_FALSE(wandering.ThisUnitPeople->SlotTransform目標);
}

// The avatar's touch comes first, so the bison is already held when the hunter arrives. The hunter
// still gives up its target, or it would keep walking at an object it has reached, but the bison
// stays on its tile and the hunter starts no forced move.
TEST_F(ColliderCheckTest, APersonReachingTheAvatarsSelectionStillLosesItsTarget) {
    ColliderCheck& bison = animal(at(4, 5));
    bison.OnTriggerEnter(touchOf(*avatarCheck));
    ColliderCheck& hunter = people(at(5, 5));
    hunter.ThisUnitPeople->SlotTransform目標 = bison.ThisTransform;
    bison.OnTriggerEnter(touchOf(hunter));
    EXPECT_FALSE(hunter.ThisUnitPeople->SlotTransform目標);
    EXPECT_TRUE(bison.bool選択中);
    EXPECT_EQ(at(4, 5).SlotObjectAnimal.get(), &bison) << "what the avatar holds is not hunted";
    EXPECT_FALSE(hunter.Tween強制移動);
}

// --- LookDirection

struct LookCase {
    // The angle is measured from +z toward +x, so (0, 1) is 0 degrees and (1, 0) is 90. The facing
    // is the yaw in degrees expected once the turn is over.
    float dx, dz; // from the chaser to the object
    EnumMove expected;
    float facing;
};

class LookDirectionTest : public ColliderCheckTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookDirectionTest, SnapsTheAwayDirectionToTheGrid) {
    const LookCase c = GetParam();
    ColliderCheck& bison = animal(at(4, 5));
    pf::Node& chaser = engine.CreateNode("Chaser");
    // Subtracting the offset puts the chaser on the opposite side, which makes (dx, dz) the
    // direction away from it. The half unit of height must not affect the result.
    chaser.SetPosition(bison.ThisTransform->position() - glm::vec3(c.dx, 0.5f, c.dz));
    bison.LookDirection(chaser);
    EXPECT_EQ(bison.SlotEnumMoveDirection, c.expected);
    run(0.6f);
    // The yaw is compared as a difference of angles because one facing can be read as 270 or -90,
    // or as 0 or nearly 360.
    EXPECT_NEAR(pf::DeltaAngle(pf::EulerAngles(bison.ThisTransform->localRotation()).y, c.facing), 0.0f,
                0.01f);
}

// Each quarter includes its lower bound and excludes its upper one: Right is 45 up to but not
// including 135, Down starts at 135, Left at 225 and Up at 315. So (0.99, 1), about 44.7 degrees,
// is still Up, while (1, 1) is Right. With no horizontal offset at all the answer is Up.
INSTANTIATE_TEST_SUITE_P(Cases, LookDirectionTest,
                         ::testing::Values(LookCase{0.0f, 1.0f, EnumMove::Up, 0.0f},
                                           LookCase{0.99f, 1.0f, EnumMove::Up, 0.0f},
                                           LookCase{1.0f, 1.0f, EnumMove::Right, 90.0f},   // 45
                                           LookCase{1.0f, 0.0f, EnumMove::Right, 90.0f},   // 90
                                           LookCase{1.0f, -0.99f, EnumMove::Right, 90.0f}, // just under 135
                                           LookCase{1.0f, -1.0f, EnumMove::Down, 180.0f},  // 135
                                           LookCase{0.0f, -1.0f, EnumMove::Down, 180.0f},
                                           LookCase{-0.99f, -1.0f, EnumMove::Down, 180.0f}, // just under 225
                                           LookCase{-1.0f, -1.0f, EnumMove::Left, 270.0f},  // 225
                                           LookCase{-1.0f, 0.0f, EnumMove::Left, 270.0f},
                                           LookCase{-1.0f, 0.99f, EnumMove::Left, 270.0f}, // just under 315
                                           LookCase{-1.0f, 1.0f, EnumMove::Up, 0.0f},      // 315
                                           LookCase{-3.0f, 2.999f, EnumMove::Left, 270.0f},
                                           LookCase{0.0f, 0.0f, EnumMove::Up, 0.0f})); // straight above

TEST_F(ColliderCheckTest, LookingTheSameWayPlaysNoSoundButStillTurns) {
    ColliderCheck& bison = animal(at(4, 5));
    pf::Node& chaser = engine.CreateNode("Chaser");
    chaser.SetPosition(bison.ThisTransform->position() - glm::vec3(1.0f, 0.0f, 0.0f));
    // The chaser stands on the -x side, so away from it is Right, the direction already stored.
    // That silences the sound, yet the model's rotation must still reach 90. Moving the chaser to
    // the +x side then changes the direction to Left, and one sound is played.
    bison.SlotEnumMoveDirection = EnumMove::Right;
    bison.LookDirection(chaser);
    run(0.6f);
    EXPECT_EQ(audio->ThisAudioSource->playCount(), 0);
    EXPECT_NEAR(pf::EulerAngles(bison.ThisTransform->localRotation()).y, 90.0f, 0.01f);

    chaser.SetPosition(bison.ThisTransform->position() + glm::vec3(1.0f, 0.0f, 0.0f));
    bison.LookDirection(chaser);
    run(0.1f);
    ASSERT_EQ(audio->ThisAudioSource->playCount(), 1);
    EXPECT_EQ(audio->ThisAudioSource->queued().back().clip, audio->ClipLookDirection);
}

// --- Forced move

struct ForcedMoveCase {
    // The offset is added to both x and z of the tile's centre: -0.75 ends a unit at (x - 0.75, z
    // - 0.75). The seconds are the length of the move.
    const char* kind;
    float offset;
    float seconds;
};

class ForcedMoveTest : public ColliderCheckTest, public ::testing::WithParamInterface<ForcedMoveCase> {
protected:
    // For the avatar the tile argument is ignored and the existing one is returned, standing on
    // (4, 4). Any name not listed falls through to a person.
    ColliderCheck& make(const std::string& kind, Tile& t) {
        if (kind == "UnitPlayer") return *avatarCheck;
        if (kind == "Animal") return animal(t);
        if (kind == "Weather") return weather(t);
        // Only the forced move is measured here, not the person's own walk after it.
        ColliderCheck& person = people(t);
        person.ThisUnitPeople->enabled = false;
        return person;
    }
    // Not to be called for the avatar, which would fall through to the person's component; the
    // caller checks ThisPlayer first.
    float& timer(ColliderCheck& c) {
        if (c.ThisUnitAnimal) return c.ThisUnitAnimal->floatTimeCount;
        if (c.ThisUnitWeather) return c.ThisUnitWeather->floatTimeCount;
        return c.ThisUnitPeople->floatTimeCount;
    }
};

TEST_P(ForcedMoveTest, EndsAtTheTileWithTheKindsOffsetAfterItsDuration) {
    const ForcedMoveCase c = GetParam();
    Tile& t = at(4, 4);
    ColliderCheck& unit = make(c.kind, t);
    unit.ThisTransform->SetPosition(t.ThisTransform->position() + glm::vec3(2.0f, 0.0f, 3.0f));
    const bool hasTimer = !unit.ThisPlayer;
    if (hasTimer) timer(unit) = 1.5f;

    unit.Move強制移動(false);
    if (hasTimer) {
        EXPECT_FLOAT_EQ(timer(unit), 0.0f) << "the timer restarts at once";
    }
    ASSERT_TRUE(unit.Tween強制移動);
    // The move is bracketed by 0.1 seconds on each side: a 2 second one is looked at after 1.9,
    // when its handle must still be set, and after 2.1, when it must be empty.
    run(c.seconds - 0.1f);
    EXPECT_TRUE(unit.Tween強制移動) << "still moving";
    run(0.2f);
    EXPECT_FALSE(unit.Tween強制移動);
    const glm::vec3 end = t.ThisTransform->position() + glm::vec3(c.offset, 0.0f, c.offset);
    const glm::vec3 got = unit.ThisTransform->position();
    EXPECT_NEAR(got.x, end.x, 1e-4f);
    EXPECT_NEAR(got.y, end.y, 1e-4f);
    EXPECT_NEAR(got.z, end.z, 1e-4f);
}

TEST_P(ForcedMoveTest, TurnsTowardItsTileAboutTheVerticalOnly) {
    Tile& t = at(4, 4);
    ColliderCheck& unit = make(GetParam().kind, t);
    // Well above the tile, as on the edge of a cliff over it.
    unit.ThisTransform->SetPosition(t.ThisTransform->position() + glm::vec3(2.0f, 3.3f, 3.0f));
    unit.Move強制移動(false);
    run(0.3f);
    const glm::quat r = unit.ThisTransform->localRotation();
    EXPECT_NEAR((r * glm::vec3(0.0f, 1.0f, 0.0f)).y, 1.0f, 1e-4f) << "upright";
    // The expected direction runs from the unit's start to the tile's centre with the height
    // dropped. The half degree is tight enough to tell the centre from the offset end point: for
    // an animal, (-2, -3) and (-2.75, -3.75) differ by about 2.6 degrees.
    EXPECT_LT(pf::Angle(r, pf::LookRotation({-2.0f, 0.0f, -3.0f})), 0.5f) << "facing the tile";
}

INSTANTIATE_TEST_SUITE_P(Cases, ForcedMoveTest,
                         ::testing::Values(ForcedMoveCase{"UnitPlayer", 0.0f, 1.0f},
                                           ForcedMoveCase{"Animal", -0.75f, 2.0f},
                                           ForcedMoveCase{"People", -0.75f, 2.0f},
                                           ForcedMoveCase{"Weather", 0.0f, 1.0f}));

TEST_F(ColliderCheckTest, TheAvatarsForcedMoveEndsInActionWithItsOtherBoolsCleared) {
    pf::Animator& animator = *avatar->ThisAnimator;
    // The move itself does not need this bool. It is set beforehand to show that the end of the
    // avatar's move also clears what the move did not set.
    animator.SetBool("威嚇中", true);
    avatarCheck->Move強制移動(true);
    EXPECT_TRUE(animator.GetBool("移動中"));
    EXPECT_TRUE(animator.GetBool("ダッシュ中"));
    EXPECT_TRUE(hasChildNamed(avatar->node(), "ParticleDash")) << "dust trail";
    run(1.1f);
    EXPECT_FALSE(animator.GetBool("移動中"));
    EXPECT_FALSE(animator.GetBool("ダッシュ中"));
    EXPECT_FALSE(animator.GetBool("威嚇中"));
    EXPECT_TRUE(animator.GetBool("Action"));
    run(4.0f);
    EXPECT_FALSE(hasChildNamed(avatar->node(), "ParticleDash")) << "the trail is gone at 5 s";
}

// The contrast to the avatar: when a person's 2 second move ends, Action is added and the moving,
// dashing and threatening bools all stay as they were.
TEST_F(ColliderCheckTest, APersonsForcedMoveSetsActionAndLeavesItsOtherBools) {
    ColliderCheck& person = people(at(4, 5));
    person.ThisUnitPeople->enabled = false; // its own next decision would reset the bools
    pf::Animator& animator = *person.ThisUnitPeople->ThisAnimator;
    animator.SetBool("威嚇中", true);
    person.Move強制移動(true);
    run(2.1f);
    EXPECT_TRUE(animator.GetBool("Action"));
    EXPECT_TRUE(animator.GetBool("威嚇中"));
    EXPECT_TRUE(animator.GetBool("移動中"));
    EXPECT_TRUE(animator.GetBool("ダッシュ中"));
}

// --- The action pose

class ActionTest : public ForcedMoveTest {
protected:
    // Handles the avatar and animals and takes anything else for a person, so a weather unit must
    // not be passed; the cases below leave that kind out.
    pf::Animator& animatorOf(ColliderCheck& c) {
        if (c.ThisPlayer) return *c.ThisPlayer->ThisAnimator;
        if (c.ThisUnitAnimal) return *c.ThisUnitAnimal->ThisAnimator;
        return *c.ThisUnitPeople->ThisAnimator;
    }
};

TEST_P(ActionTest, AnActionPlaysOnceAndANewOneRestartsIt) {
    ColliderCheck& unit = make(GetParam().kind, at(4, 5));
    pf::Animator& animator = animatorOf(unit);
    unit.SetAction(true);
    run(ColliderCheck::kActionSeconds - 0.1f);
    EXPECT_TRUE(animator.GetBool("Action"));
    // The second action starts 0.1 seconds before the first would end. After the next 0.2 seconds
    // the first one's end has passed, so a pending end that was not replaced would switch the pose
    // off here.
    unit.SetAction(true);
    run(0.2f);
    EXPECT_TRUE(animator.GetBool("Action")) << "the first action's end does not cut the second short";
    run(ColliderCheck::kActionSeconds);
    EXPECT_FALSE(animator.GetBool("Action"));

    unit.SetAction(true);
    unit.SetAction(false);
    EXPECT_FALSE(animator.GetBool("Action"));
    // Waits past the full length of the cancelled action, so that anything still pending from it
    // would have had its chance to change the bool.
    run(ColliderCheck::kActionSeconds + 0.1f);
    EXPECT_FALSE(animator.GetBool("Action"));
}

TEST_P(ActionTest, AForcedMoveWithActionEndsInOneAction) {
    ColliderCheck& unit = make(GetParam().kind, at(4, 5));
    unit.Move強制移動(true);
    run(GetParam().seconds + 0.1f);
    EXPECT_TRUE(animatorOf(unit).GetBool("Action"));
    run(ColliderCheck::kActionSeconds);
    EXPECT_FALSE(animatorOf(unit).GetBool("Action"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ActionTest,
                         ::testing::Values(ForcedMoveCase{"UnitPlayer", 0.0f, 1.0f},
                                           ForcedMoveCase{"Animal", -0.75f, 2.0f},
                                           ForcedMoveCase{"People", -0.75f, 2.0f}));

TEST_F(ColliderCheckTest, TerrainAndAPersonWithoutTileAreNotMoved) {
    ColliderCheck& stone = put(at(4, 5), "Stone");
    stone.Move強制移動(true);
    EXPECT_FALSE(stone.Tween強制移動);

    ColliderCheck& person = people(at(4, 5));
    person.ThisUnitPeople->SlotTileEnter = nullptr;
    person.ThisUnitPeople->floatTimeCount = 3.0f;
    person.Move強制移動(true);
    EXPECT_FALSE(person.Tween強制移動);
    EXPECT_FLOAT_EQ(person.ThisUnitPeople->floatTimeCount, 0.0f) << "the timer resets even so";
}

// The moves last 1 second and overlap: the first runs from 0 to 1.0, the second from 0.5 to 1.5.
// At 1.1 the first one's completion has run and must not have emptied the handle that now belongs
// to the second; at 1.6 the second has emptied it.
TEST_F(ColliderCheckTest, ANewForcedMoveKeepsItsHandleWhenTheEarlierOneEnds) {
    ColliderCheck& cloud = weather(at(4, 5));
    cloud.Move強制移動(false);
    run(0.5f);
    cloud.ThisTile = at(4, 6);
    cloud.Move強制移動(false);
    run(0.6f);
    EXPECT_TRUE(cloud.Tween強制移動) << "the first move has ended, the second still runs";
    run(0.5f);
    EXPECT_FALSE(cloud.Tween強制移動);
}

// --- HideObject

TEST_F(ColliderCheckTest, HideObjectHidesTheModelBetweenTheTwoMomentsEvenWhilePaused) {
    ColliderCheck& person = people(at(4, 5));
    pf::Node& model = *person.TransformObject;
    // With the time scale at 0, scaled time stands still, so both moments have to be counted in
    // unscaled time. The model is looked at after 0.9, 1.1, 2.9 and 3.1 seconds, either side of
    // hiding at 1 and showing at 3.
    pf::Time::SetTimeScale(0.0f);
    person.HideObject(1.0f, 3.0f);
    run(0.9f);
    EXPECT_TRUE(model.activeSelf());
    run(0.2f);
    EXPECT_FALSE(model.activeSelf());
    run(1.8f);
    EXPECT_FALSE(model.activeSelf());
    run(0.2f);
    EXPECT_TRUE(model.activeSelf());
}

// --- CollisionFall

class CollisionFallTest : public ColliderCheckTest {
protected:
    void SetUp() override {
        ColliderCheckTest::SetUp();
        catcher = engine.CreateNode("Catcher").Add<CollisionFall>();
        catcher->Manager = manager;
    }
    // A start far from the tiles used here, so a unit that was put back and one that was left
    // alone cannot be confused.
    static constexpr glm::vec3 kFallen{20.0f, -30.0f, 20.0f};
    pf::Ref<CollisionFall> catcher;
};

TEST_F(CollisionFallTest, PeopleAnimalsAndTheAvatarArePutBackOnTheirTilesCentre) {
    ColliderCheck& person = people(at(5, 5));
    ColliderCheck& bison = animal(at(3, 3));
    for (ColliderCheck* c : {&person, &bison, avatarCheck.get()})
        c->ThisTransform->SetPosition(kFallen);

    catcher->OnCollisionEnter(touchOf(person));
    catcher->OnCollisionEnter(touchOf(bison));
    catcher->OnCollisionEnter(touchOf(*avatarCheck));
    // Compared exactly and with no time run in between: the catch sets the position at once, on
    // the centre itself and without the -0.75 offset a forced move gives people and animals.
    EXPECT_EQ(person.ThisTransform->position(), at(5, 5).ThisTransform->position());
    EXPECT_EQ(bison.ThisTransform->position(), at(3, 3).ThisTransform->position());
    EXPECT_EQ(avatar->node().position(), at(4, 4).ThisTransform->position());
}

// The cloud has a tile but is of a kind that is not caught; the person is of the right kind but
// has no tile to go back to. Both must stay where they fell.
TEST_F(CollisionFallTest, WeatherAndAPersonWithoutTileAreNotCaught) {
    ColliderCheck& cloud = weather(at(5, 5));
    ColliderCheck& person = people(at(5, 5));
    person.ThisUnitPeople->SlotTileEnter = nullptr;
    cloud.ThisTransform->SetPosition(kFallen);
    person.ThisTransform->SetPosition(kFallen);
    catcher->OnCollisionEnter(touchOf(cloud));
    catcher->OnCollisionEnter(touchOf(person));
    EXPECT_EQ(cloud.ThisTransform->position(), kFallen);
    EXPECT_EQ(person.ThisTransform->position(), kFallen);
}

TEST_F(ColliderCheckTest, ThePhysicsTouchAndLeaveReachTheHandlers) {
    ColliderCheck& bison = animal(at(6, 6));
    run(2.6f); // grown in
    EXPECT_FALSE(bison.bool選択中);
    // No handler is called by hand here. The body is moved to half a unit from the bison, and the
    // engine has to notice the overlap, and later its end, within 0.1 seconds of running.
    avatar->ThisRigidbody->MovePosition(bison.ThisTransform->position() + glm::vec3(0.5f, 0.0f, 0.0f));
    run(0.1f);
    EXPECT_TRUE(bison.bool選択中);
    avatar->ThisRigidbody->MovePosition(at(2, 2).ThisTransform->position());
    run(0.1f);
    EXPECT_FALSE(bison.bool選択中);
    EXPECT_FALSE(avatar->SlotColliderTarget);
}
