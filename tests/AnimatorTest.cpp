/*
 * Exercises the animator's named bools, its IK and look-at weights, and the bending of limbs by
 * running engine frames on small node trees. Goals are written by a component's OnAnimatorIK
 * during a frame's animation pass, and the tests then read them back from the animator or measure
 * the nodes a limb has turned. Weights are cleared for every pass, so a pose lasts only while its
 * driver keeps writing, whereas a limb eases towards its goal and back over kLimbEase.
 */
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace {

// Writes goals from the animation pass, as a figure's IK driver does.
struct HandReacher : pf::Component {
    bool reach = true;
    pf::Animator* animator = nullptr;
    // Runs within the frame's animation pass. The animator pointer is not checked, so it must be
    // set before the first frame with reach on.
    void OnAnimatorIK() {
        if (!reach) return;
        animator->SetIKPositionWeight(pf::IKGoal::RightHand, 1.0f);
        animator->SetIKRotationWeight(pf::IKGoal::RightHand, 1.0f);
        animator->SetIKPosition(pf::IKGoal::RightHand, {1.0f, 2.0f, 3.0f});
        // The arguments start with the overall, body and head weights and end with the clamp; the
        // four values differ from each other where the test reads them back, so a swapped order
        // would fail.
        animator->SetLookAtWeight(1.0f, 0.25f, 0.75f, 0.0f, 0.5f);
        animator->SetLookAtPosition({0.0f, 5.0f, 0.0f});
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    // The node and animator below are references to objects made through this engine, so it has to
    // be declared first.
    pf::Engine engine;
    pf::Node& node = engine.CreateNode("People");
    pf::Animator& animator = node.Add<pf::Animator>();
};

TEST_F(AnimatorTest, BoolsAreFalseUntilSetAndAfterAReset) {
    EXPECT_FALSE(animator.GetBool("移動中"));
    animator.SetBool("移動中", true);
    animator.SetBool("Action", true);
    animator.SetBool("Action", false);
    EXPECT_TRUE(animator.GetBool("移動中"));
    EXPECT_FALSE(animator.GetBool("Action"));
    EXPECT_FALSE(animator.GetBool("action")); // names are exact
    // After a reset, a bool that was true reads the same as one that was never set.
    animator.ResetParameters();
    EXPECT_FALSE(animator.GetBool("移動中"));
}

TEST_F(AnimatorTest, GoalsSetInTheAnimationPassHoldForThatFrameOnly) {
    HandReacher& reacher = node.Add<HandReacher>();
    reacher.animator = &animator;
    engine.Frame(0.1f);
    const pf::IKTarget& hand = animator.ik(pf::IKGoal::RightHand);
    EXPECT_FLOAT_EQ(hand.positionWeight, 1.0f);
    EXPECT_FLOAT_EQ(hand.rotationWeight, 1.0f);
    EXPECT_EQ(hand.position, glm::vec3(1.0f, 2.0f, 3.0f));
    // A goal nobody wrote in the pass stays at zero, so the two hands are independent.
    EXPECT_FLOAT_EQ(animator.ik(pf::IKGoal::LeftHand).positionWeight, 0.0f);
    EXPECT_FLOAT_EQ(animator.lookAt().weight, 1.0f);
    EXPECT_FLOAT_EQ(animator.lookAt().bodyWeight, 0.25f);
    EXPECT_FLOAT_EQ(animator.lookAt().headWeight, 0.75f);
    EXPECT_FLOAT_EQ(animator.lookAt().clampWeight, 0.5f);

    // The item is put down: the driver stops writing, and the figure drops back to its plain animation.
    reacher.reach = false;
    // The driver is still called here but writes nothing, so the zeros come from the pass clearing
    // the previous frame's weights.
    engine.Frame(0.1f);
    EXPECT_FLOAT_EQ(animator.ik(pf::IKGoal::RightHand).positionWeight, 0.0f);
    EXPECT_FLOAT_EQ(animator.ik(pf::IKGoal::RightHand).rotationWeight, 0.0f);
    EXPECT_FLOAT_EQ(animator.lookAt().weight, 0.0f);
}

// A headless engine runs no animation pass, so nothing there clears goals for one.
TEST(HeadlessAnimatorTest, GetsNoFrames) {
    for (const bool headless : {false, true}) {
        pf::Engine engine;
        engine.SetHeadless(headless);
        pf::Animator& animator = engine.CreateNode("People").Add<pf::Animator>();
        // Set from outside the pass, with no driver to write it again: the normal engine's frame
        // clears it to 0, while the headless engine leaves it at 1.
        animator.SetIKPositionWeight(pf::IKGoal::LeftHand, 1.0f);
        engine.Frame(0.1f);
        EXPECT_FLOAT_EQ(animator.ik(pf::IKGoal::LeftHand).positionWeight, headless ? 1.0f : 0.0f);
    }
}

TEST_F(AnimatorTest, WeightsAreHeldToZeroToOne) {
    animator.SetIKPositionWeight(pf::IKGoal::LeftHand, 3.0f);
    animator.SetIKRotationWeight(pf::IKGoal::LeftHand, -1.0f);
    // Only the overall weight is passed, so the remaining weights take their default values.
    animator.SetLookAtWeight(2.0f);
    EXPECT_FLOAT_EQ(animator.ik(pf::IKGoal::LeftHand).positionWeight, 1.0f);
    EXPECT_FLOAT_EQ(animator.ik(pf::IKGoal::LeftHand).rotationWeight, 0.0f);
    EXPECT_FLOAT_EQ(animator.lookAt().weight, 1.0f);
    EXPECT_FLOAT_EQ(animator.lookAt().headWeight, 1.0f); // the defaults of the other weights
    EXPECT_FLOAT_EQ(animator.lookAt().clampWeight, 0.5f);
}

// An arm of length 1 hanging from a shoulder, its elbow bowed out to +X, on
// a figure turned and scaled, reaching for a goal straight above the shoulder.
struct Reach : pf::Component {
    bool on = true;
    glm::vec3 goal{0.0f};
    pf::Animator* animator = nullptr;
    void OnAnimatorIK() {
        if (!on) return;
        animator->SetIKPositionWeight(pf::IKGoal::LeftHand, 1.0f);
        animator->SetIKPosition(pf::IKGoal::LeftHand, goal);
    }
};

TEST_F(AnimatorTest, ALimbTurnsItsHandOntoTheGoalKeepingItsElbowSideAndEasesBackToRest) {
    node.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    node.SetLocalScale(glm::vec3(2.0f));
    pf::Node& shoulder = engine.CreateNode("ArmLeft", &node);
    shoulder.SetLocalPosition({0.5f, 1.0f, 0.0f});
    // Both points are in the shoulder's own space: the hand hangs 1 straight down and the elbow
    // sits 0.2 to the side. At the figure's scale of 2 the hand is 2 world units from the
    // shoulder.
    const glm::vec3 elbow{0.2f, -0.5f, 0.0f}, hand{0.0f, -1.0f, 0.0f};
    animator.SetLimb(pf::IKGoal::LeftHand, shoulder, elbow, hand);
    Reach& reach = node.Add<Reach>();
    reach.animator = &animator;
    reach.goal = shoulder.position() + glm::vec3(0.0f, 2.0f, 0.0f); // an arm's length at this scale

    constexpr float kFrame = 1.0f / 60.0f;
    // Half the ease time must leave the hand between its two ends: more than 0.3 short of the
    // goal, and more than 0.3 above its rest height 2 units below the shoulder.
    engine.RunFor(pf::Animator::kLimbEase / 2.0f, kFrame);
    const glm::vec3 partway = shoulder.TransformPoint(hand);
    EXPECT_GT(glm::distance(partway, reach.goal), 0.3f);
    EXPECT_GT(partway.y, shoulder.position().y - 2.0f + 0.3f);

    engine.RunFor(pf::Animator::kLimbEase, kFrame);
    EXPECT_LT(glm::distance(shoulder.TransformPoint(hand), reach.goal), 1e-3f);
    // The elbow still bows out along the figure's own +X, now world −Z.
    const glm::vec3 bow = shoulder.TransformPoint(elbow) - shoulder.position();
    // The figure's 90° turn about Y carries its +X to world −Z, and the elbow's 0.2 doubles to
    // 0.4, so z should be near −0.4. An elbow that flipped sides would give a positive z.
    EXPECT_LT(bow.z, -0.3f);
    EXPECT_NEAR(bow.x, 0.0f, 1e-3f);

    reach.on = false;
    engine.RunFor(pf::Animator::kLimbEase / 2.0f, kFrame);
    // Letting go must not snap the limb back; halfway through the ease it is still away from rest.
    EXPECT_NE(shoulder.localRotation(), animator.limb(pf::IKGoal::LeftHand).rest);
    engine.RunFor(pf::Animator::kLimbEase, kFrame);
    // Exact equality is meant: the ease ends on the stored rest rotation itself, leaving no small
    // remainder.
    EXPECT_EQ(shoulder.localRotation(), animator.limb(pf::IKGoal::LeftHand).rest);
    EXPECT_EQ(animator.limb(pf::IKGoal::RightHand).pivot.get(), nullptr); // no limb, nothing bent
}

TEST_F(AnimatorTest, ALimbDrawsOnItsFiguresLayerSoASelectedFigureIsOutlinedWhole) {
    pf::Node& shoulder = engine.CreateNode("ArmRight", &node);
    pf::Node& arm = engine.CreateNode("ModelArmRight", &shoulder);
    // No goal is ever set for this limb, so its layer has to follow the figure even while the limb
    // is idle.
    animator.SetLimb(pf::IKGoal::RightHand, shoulder, {0.1f, -0.3f, 0.0f}, {0.0f, -0.6f, 0.0f});
    node.SetLayer(pf::Layer::Outline);
    engine.Frame(1.0f / 60.0f);
    // The checked node is a child of the shoulder, so the layer must reach the nodes below the
    // limb's pivot, not just the pivot.
    EXPECT_EQ(arm.layer(), pf::Layer::Outline);
    node.SetLayer(pf::Layer::Default);
    engine.Frame(1.0f / 60.0f);
    // Deselecting has to travel the same way, or the arm would stay outlined after the figure's
    // own layer is back to Default.
    EXPECT_EQ(shoulder.layer(), pf::Layer::Default);
    EXPECT_EQ(arm.layer(), pf::Layer::Default);
}

} // namespace
