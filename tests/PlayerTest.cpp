/*
 * Exercises the avatar of a small hand-built world through its stick, its tile entry and its two
 * menu resets, then reads the results from the body, animator, camera, audio sources and
 * interface. Movement tests push the stick, advance one physics step and compare before with
 * after. Tile tests call SetSlotTileEnter directly and then run the engine, because part of what
 * it starts arrives only after a delay. HeardClips gives what was heard since its last call, so
 * calling it without using the result clears earlier sounds.
 */
#include "SmallWorld.h"

#include "platform/core/Rotation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One fiftieth of a second, 0.02 s. The expected strides are distances for a single step of this
// length: 0.15 per step is 7.5 units per second.
constexpr float kStep = 1.0f / 50.0f;

} // namespace

class PlayerTest : public SmallWorld {
protected:
    void push(float h, float v) { avatar->Joystick->SetInput(h, v); }
    // One frame of exactly one physics step.
    void step() { engine.Frame(kStep); }
    pf::Animator& anim() { return *avatar->ThisAnimator; }
    pf::Node& body() { return avatar->node(); }
};

// --- Movement at the physics step

struct StrideCase {
    // h drives world X and v drives world Z.
    float h, v;
    // Distance per step for a stick component of 1. The test multiplies it by h and by v, so a
    // half push covers half the distance.
    float stride;
    bool dash;
};

class PlayerStrideTest : public PlayerTest, public ::testing::WithParamInterface<StrideCase> {};

// The direction is not normalised: the step is stride times the raw stick vector. For {-0.3, 0.4}
// at 0.1 the body moves -0.03 in X and 0.04 in Z.
TEST_P(PlayerStrideTest, MovesAFixedStridePerStepAndDashesFromNinetyFivePercent) {
    const StrideCase c = GetParam();
    push(c.h, c.v);
    const glm::vec3 before = body().position();
    step();
    const glm::vec3 moved = body().position() - before;
    EXPECT_NEAR(moved.x, c.stride * c.h, 1e-5f);
    EXPECT_NEAR(moved.z, c.stride * c.v, 1e-5f);
    EXPECT_FLOAT_EQ(moved.y, 0.0f);
    EXPECT_TRUE(anim().GetBool("移動中"));
    EXPECT_EQ(anim().GetBool("ダッシュ中"), c.dash);
    EXPECT_FALSE(anim().GetBool("威嚇中"));
    // The camera receives the squared length of the push, not the length: {-0.3, 0.4} gives 0.25
    // and {0.6, 0.8} gives 1.
    EXPECT_FLOAT_EQ(camera->floatJoystick距離, c.h * c.h + c.v * c.v);
    // The turn to the stick's direction is complete within the same step. Only the turn toward a
    // touched unit takes longer.
    EXPECT_LT(pf::Angle(body().localRotation(), pf::LookRotation({c.h, 0.0f, c.v})), 0.01f);
}

// The first two cases fix the dash threshold at 0.95, inclusive, and show that the sign does not
// matter. {0.6, 0.8} has no component near 0.95 but a length of 1, so it is the length that
// decides. Stride and dash change together: 0.15 goes with true, 0.1 with false.
INSTANTIATE_TEST_SUITE_P(Strides, PlayerStrideTest,
                         ::testing::Values(StrideCase{0.95f, 0.0f, 0.15f, true},    // exactly the threshold
                                           StrideCase{0.0f, -0.9499f, 0.1f, false}, // just below
                                           StrideCase{0.6f, 0.8f, 0.15f, true},     // the rim
                                           StrideCase{-0.3f, 0.4f, 0.1f, false},
                                           StrideCase{0.001f, 0.0f, 0.1f, false})); // tiny, but not at rest

TEST_F(PlayerTest, ReleasingTheStickFacesTheViewerAtOnceAndStopsAnimating) {
    push(1.0f, 0.0f);
    step();
    // The flag has to be on first, otherwise finding it off after the release would prove nothing.
    ASSERT_TRUE(anim().GetBool("ダッシュ中"));
    push(0.0f, 0.0f);
    step();
    EXPECT_LT(pf::Angle(body().localRotation(), pf::Euler(0.0f, 180.0f, 0.0f)), 0.01f);
    EXPECT_FALSE(anim().GetBool("移動中"));
    EXPECT_FALSE(anim().GetBool("ダッシュ中"));
    EXPECT_FALSE(anim().GetBool("威嚇中"));
    EXPECT_FLOAT_EQ(camera->floatJoystick距離, 0.0f);
}

TEST_F(PlayerTest, AStickBelowTheRestThresholdCountsAsResting) {
    // A value other than zero beforehand shows that the resting step really writes the zero
    // checked below.
    camera->floatJoystick距離 = 0.5f;
    push(5e-6f, 5e-6f); // squared length 5e-11
    const glm::vec3 before = body().position();
    step();
    // Exact equality is meant: a resting stick adds no movement at all. The smallest push that
    // does move, 0.001 in the stride cases, has a squared length of 1e-6, so the threshold lies
    // between that and 5e-11.
    EXPECT_EQ(body().position(), before);
    EXPECT_FALSE(anim().GetBool("移動中"));
    EXPECT_EQ(camera->floatJoystick距離, 0.0f) << "the camera sees a resting stick";
}

TEST_F(PlayerTest, AtRestTouchingAUnitItStopsAndTurnsTowardItOverSeveralSteps) {
    Tile& here = land(2, 2);
    stand(here);
    ColliderCheck& bison = animal(land(2, 5)); // straight ahead along +Z
    // Contact is set by hand through the slot, so the test does not depend on the two bodies
    // meeting.
    avatar->SlotColliderTarget = bison;
    // Some speed to lose, so that the zero velocity after the step shows an active stop.
    avatar->ThisRigidbody->velocity = {1.0f, 0.0f, 0.0f};
    body().SetLocalRotation(pf::Euler(0.0f, 180.0f, 0.0f)); // facing away
    // Taken before the step. It stays the right target only because the avatar turns on the spot
    // and does not walk.
    const glm::quat toward = pf::LookRotation(bison.ThisTransform->position() - body().position());

    step();
    const float afterOne = pf::Angle(body().localRotation(), toward);
    EXPECT_EQ(avatar->ThisRigidbody->velocity, glm::vec3(0.0f));
    EXPECT_TRUE(anim().GetBool("威嚇中"));
    EXPECT_FALSE(anim().GetBool("移動中"));
    // The start is about 180 degrees off, so one step must turn the body by more than 1 and less
    // than 30 degrees.
    EXPECT_GT(afterOne, 150.0f); // a small part of the turn
    EXPECT_LT(afterOne, 179.0f);
    run(8.0f);
    EXPECT_LT(pf::Angle(body().localRotation(), toward), 2.0f);
}

// Stick input wins over contact. The half push stays under the dash threshold, so the stride is
// 0.1 * 0.5 = 0.05.
TEST_F(PlayerTest, PushingWhileTouchingAUnitWalksRatherThanThreatens) {
    avatar->SlotColliderTarget = animal(land(2, 5));
    push(0.0f, 0.5f);
    const glm::vec3 before = body().position();
    step();
    EXPECT_NEAR(body().position().z - before.z, 0.05f, 1e-5f);
    EXPECT_FALSE(anim().GetBool("威嚇中"));
    EXPECT_TRUE(anim().GetBool("移動中"));
}

TEST_F(PlayerTest, DuringAForcedMoveTheStickIsIgnoredAndTheCameraKeepsItsDistance) {
    Tile& from = land(2, 2);
    Tile& to = land(4, 2);
    stand(from);
    push(0.0f, 0.5f);
    step();
    // 0.5 squared, the value the camera must still hold while the forced move lasts.
    ASSERT_FLOAT_EQ(camera->floatJoystick距離, 0.25f);

    // The destination goes into the slot before the move starts, since the call itself names no
    // tile.
    avatar->SlotTileEnter = to;
    avatarCheck->Move強制移動(false);
    // Facing +Z at first, so that the 90 degrees expected later can only come from the move toward
    // +X.
    body().SetLocalRotation(pf::Euler(0.0f, 0.0f, 0.0f));
    // A full push the opposite way. If it were read, the camera value would become 1 and the body
    // would head for -X, and the checks below would catch both.
    push(-1.0f, 0.0f);
    step();
    step();
    EXPECT_FLOAT_EQ(camera->floatJoystick距離, 0.25f);
    run(0.9f);
    EXPECT_FLOAT_EQ(camera->floatJoystick距離, 0.25f);
    EXPECT_GT(body().position().x,
              from.ThisTransform->position().x + 5.0f); // carried to +X, not walked to -X
    EXPECT_LT(pf::Angle(body().localRotation(), pf::Euler(0.0f, 90.0f, 0.0f)),
              10.0f); // turned toward the tile
    // The stick is released before the move ends; a push still held would walk the avatar off the
    // tile once the stick counts again. By the end about 1.44 s have passed since the start: two
    // steps, 0.9 s and 0.5 s.
    push(0.0f, 0.0f);
    run(0.5f);
    EXPECT_FALSE(avatarCheck->Tween強制移動);
    EXPECT_NEAR(body().position().x, to.ThisTransform->position().x, 1e-3f);
}

// --- Entering tiles

class PlayerTileTest : public PlayerTest {
protected:
    // start and next share continent 1, while other lies on continent 2 with a cold climate. Going
    // from start to next is therefore a plain step, and going to other is a change of continent.
    void SetUp() override {
        PlayerTest::SetUp();
        start = &land(2, 2, 1);
        next = &land(2, 3, 1);
        other = &land(6, 6, 2, EnumClimate::Cold);
    }
    // Carries the continent sound; the step sound comes from small(), so the two can be checked
    // apart.
    pf::AudioSource& main() { return *audio->ThisAudioSource; }
    pf::AudioSource& small() { return *audio->AudioSmall; }
    Tile* start = nullptr;
    Tile* next = nullptr;
    Tile* other = nullptr;
};

TEST_F(PlayerTileTest, TheFirstTileAlwaysCountsAsANewContinent) {
    // A leftover reading, so that the zero at the end shows a reset.
    manager->ImageGaugeVillage->fillAmount = 0.6f;
    avatar->SetSlotTileEnter(*start);
    EXPECT_EQ(avatar->SlotTileEnter.get(), start);
    run(0.4f);
    EXPECT_TRUE(HeardClips(main()).empty()); // the continent sound waits half a second
    EXPECT_EQ(HeardClips(small()), std::vector<std::string>{"Step"});
    run(0.2f);
    EXPECT_EQ(HeardClips(main()), std::vector<std::string>{"Continent"});
    EXPECT_EQ(text->TextNameContinent->text, "発祥の大陸");
    EXPECT_FALSE(manager->ImageGaugeVillage->node().parent()->activeSelf()); // no village here
    EXPECT_FLOAT_EQ(manager->ImageGaugeVillage->fillAmount, 0.0f);
}

TEST_F(PlayerTileTest, WalkingWithinAContinentPlaysOnlyTheStepAndClosesTheSpecialMenu) {
    avatar->SetSlotTileEnter(*start);
    // One second lets the delayed continent sound of the first tile play out, and the two
    // HeardClips calls then clear it away.
    run(1.0f);
    HeardClips(main());
    HeardClips(small());
    // A marker text: it survives only if the step does not write the continent name again.
    text->TextNameContinent->text = "kept";
    manager->TransformBoxSpecialMenu->SetActive(true);
    // The node's name holds the toggle's state. "Off" goes with an open menu, and the step must
    // bring it back to "On".
    manager->ButtonSpecial->node().SetName("ButtonSpecialOff");

    avatar->SetSlotTileEnter(*next);
    run(1.0f);
    EXPECT_EQ(avatar->SlotTileEnter.get(), next);
    EXPECT_EQ(HeardClips(small()), std::vector<std::string>{"Step"});
    EXPECT_TRUE(HeardClips(main()).empty());
    EXPECT_EQ(text->TextNameContinent->text, "kept");
    EXPECT_FALSE(manager->TransformBoxSpecialMenu->activeSelf());
    EXPECT_EQ(manager->ButtonSpecial->node().name(), "ButtonSpecialOn");
}

// A step closes the special menu; its toggle pops back only when it was not
// already on screen and closed, so walking never keeps it out of reach.
struct StepToggleCase {
    const char* toggle;
    // Whether the parent of the special menu box, which holds the group, is active before the
    // step.
    bool groupShown;
    bool pops;
};

class PlayerStepToggleTest : public PlayerTileTest, public ::testing::WithParamInterface<StepToggleCase> {};

TEST_P(PlayerStepToggleTest, AStepPopsTheSpecialToggleOnlyWhenItWasNotShownClosed) {
    const StepToggleCase c = GetParam();
    avatar->SetSlotTileEnter(*start);
    // Long enough for any pop caused by the first tile to finish, so the case starts from full
    // scale.
    run(2.0f);
    pf::Node& toggle = manager->ButtonSpecial->node();
    ASSERT_EQ(toggle.localScale(), glm::vec3(1.0f));
    toggle.SetName(c.toggle);
    manager->TransformBoxSpecialMenu->parent()->SetActive(c.groupShown);

    avatar->SetSlotTileEnter(*next);
    EXPECT_EQ(toggle.name(), "ButtonSpecialOn");
    EXPECT_TRUE(manager->TransformBoxSpecialMenu->parent()->activeSelf());
    // A popping toggle drops to zero scale within the call itself, is still at zero after 0.5 s
    // and is back at full scale by 1.6 s. One that does not pop keeps its scale throughout.
    EXPECT_EQ(toggle.localScale(), glm::vec3(c.pops ? 0.0f : 1.0f));
    run(0.5f);
    EXPECT_EQ(toggle.localScale(), glm::vec3(c.pops ? 0.0f : 1.0f)) << "a pop waits a second";
    run(1.1f);
    EXPECT_EQ(toggle.localScale(), glm::vec3(1.0f));
}

INSTANTIATE_TEST_SUITE_P(Toggles, PlayerStepToggleTest,
                         ::testing::Values(StepToggleCase{"ButtonSpecialOn", true, false},
                                           StepToggleCase{"ButtonSpecialOff", true, true},
                                           StepToggleCase{"ButtonSpecialOn", false, true}));

TEST_F(PlayerTileTest, EnteringTheSameTileAgainDoesNothing) {
    avatar->SetSlotTileEnter(*start);
    run(1.0f);
    HeardClips(small());
    avatar->SetSlotTileEnter(*start);
    run(1.0f);
    EXPECT_TRUE(HeardClips(small()).empty());
}

TEST_F(PlayerTileTest, AColdContinentHidesTheDustAtOnceAndSnowsASecondLaterEvenInAMenu) {
    camera->TransformDust->SetActive(true);
    camera->TransformSnow->SetActive(false);
    avatar->SetSlotTileEnter(*other);
    EXPECT_FALSE(camera->TransformDust->activeSelf());
    // With time scale at zero the snow must still arrive between 0.9 and 1.1 s, so its delay
    // cannot depend on scaled time.
    pf::Time::SetTimeScale(0.0f); // a menu opens meanwhile
    run(0.9f);
    EXPECT_FALSE(camera->TransformSnow->activeSelf());
    run(0.2f);
    EXPECT_TRUE(camera->TransformSnow->activeSelf());
}

struct ClimateCase {
    EnumClimate climate;
    bool snow, dust;
};

class PlayerClimateTest : public PlayerTileTest, public ::testing::WithParamInterface<ClimateCase> {};

TEST_P(PlayerClimateTest, TheScreenWeatherFollowsTheNewContinentsClimate) {
    const ClimateCase c = GetParam();
    // Both start visible, so each false in the cases has to come from an actual switch-off.
    camera->TransformSnow->SetActive(true);
    camera->TransformDust->SetActive(true);
    avatar->SetSlotTileEnter(land(7, 2, 2, c.climate));
    run(1.1f);
    EXPECT_EQ(camera->TransformSnow->activeSelf(), c.snow);
    EXPECT_EQ(camera->TransformDust->activeSelf(), c.dust);
}

INSTANTIATE_TEST_SUITE_P(Climates, PlayerClimateTest,
                         ::testing::Values(ClimateCase{EnumClimate::Prairie, false, false},
                                           ClimateCase{EnumClimate::Cold, true, false},
                                           ClimateCase{EnumClimate::Desert, false, true}));

// The second change comes 0.5 s into the snow's one-second wait. The run then goes to 2 s after
// the first entry, well past the moment the snow was due.
TEST_F(PlayerTileTest, SnowStillPendingIsDroppedWhenTheAvatarMovesOnToADesert) {
    avatar->SetSlotTileEnter(*other);
    run(0.5f);
    avatar->SetSlotTileEnter(land(7, 2, 1, EnumClimate::Desert));
    run(1.5f);
    EXPECT_FALSE(camera->TransformSnow->activeSelf());
    EXPECT_TRUE(camera->TransformDust->activeSelf());
}

TEST_F(PlayerTileTest, AContinentWithAVillageShowsTheVillageBox) {
    ColliderCheck& village = put(*other, "Village");
    // The table is indexed by continent number, and other belongs to continent 2. Continent 1 has
    // no entry, which is why the box is hidden on start.
    data->ArrayVillage[2] = village.ThisControlVillage;
    avatar->SetSlotTileEnter(*start);
    EXPECT_FALSE(manager->ImageGaugeVillage->node().parent()->activeSelf());
    // What the box last showed belongs to the continent being left.
    manager->ImageGaugeVillage->fillAmount = 0.6f;
    manager->ImageGaugeVillageLv1->color = glm::vec4(0.5f);
    avatar->SetSlotTileEnter(*other);
    EXPECT_TRUE(manager->ImageGaugeVillage->node().parent()->activeSelf());
    // Checked without running the engine: the old reading and tint must be gone as soon as the
    // tile is entered, before any frame could show them.
    EXPECT_EQ(manager->ImageGaugeVillage->fillAmount, 0.0f) << "the new gauge fills from empty";
    EXPECT_EQ(manager->ImageGaugeVillageLv1->color, glm::vec4(1.0f));
}

// --- Closing the menus

TEST_F(PlayerTest, ClosingTheSpecialMenuRestoresPlayAndHidesTheWorldMarker) {
    // The lines up to the call build the state of an open menu: time stopped, stick hidden, marker
    // on a tile and a description showing. One reset has to undo all of it.
    pf::Time::SetTimeScale(0.0f);
    avatar->Joystick->node().SetActive(false);
    manager->SetMarkerWorld(*land(3, 3).ThisTransform);
    text->DisCommon->text = "説明";
    text->DisCommon->node().parent()->SetActive(true);

    avatar->ResetButtonSpecial();
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 1.0f);
    EXPECT_TRUE(avatar->Joystick->node().activeSelf());
    EXPECT_FALSE(manager->TransformMarkerWorld->activeSelf());
    // Hiding the marker is not enough; its pulse must have ended as well.
    EXPECT_FALSE(manager->TweenMarkerWorld);
    EXPECT_TRUE(manager->TransformBoxSpecialMenu->parent()->activeSelf());
    EXPECT_FALSE(manager->TransformBoxSpecialMenu->activeSelf());
    EXPECT_EQ(manager->ButtonSpecial->ThisIcon->sprite, manager->IconSpecial);
    EXPECT_TRUE(text->DisCommon->text.empty());
    EXPECT_FALSE(text->DisCommon->node().parent()->activeSelf());
}

// Differs from the special menu's reset in one respect: the marker and its pulse must survive it.
TEST_F(PlayerTest, ClosingTheSystemMenuLeavesTheWorldMarkerPulsing) {
    pf::Time::SetTimeScale(0.0f);
    manager->SetMarkerWorld(*land(3, 3).ThisTransform);
    manager->ButtonSystem->node().SetName("ButtonSystemOff");
    avatar->ResetButtonSystem();
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 1.0f);
    EXPECT_EQ(manager->ButtonSystem->node().name(), "ButtonSystemOn");
    EXPECT_FALSE(manager->TransformBoxSystemMenu->activeSelf());
    EXPECT_TRUE(manager->TransformMarkerWorld->activeSelf());
    EXPECT_TRUE(manager->TweenMarkerWorld);
}
