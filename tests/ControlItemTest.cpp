/*
 * Checks how a carried item joins a figure and how its arms and head follow. GetItem and
 * RemoveItem act at once on the item slot and the hand anchors, while goals, limb poses and
 * destruction wait for the engine, so tests call frame() before reading goals and settle() before
 * measuring hands. The fixture clones one person under an enlarged holder and keeps pointers to
 * its item, IK controller and animator. For that person, tolerances are multiplied by the holder's
 * scale.
 */
#include "WorldTestScene.h"

#include "platform/core/Animator.h"
#include "platform/core/Enum.h"
#include "units/ControlItem.h"
#include "units/IKController.h"
#include "units/UnitPeople.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Longer than the arms take to ease to a goal and back.
constexpr float kSettle = 2.0f * pf::Animator::kLimbEase;
// How far a hand may miss its goal, in the figure's own units (a hand is 0.065 across).
constexpr float kReach = 0.03f;

// Where the figure's hand is now: the arm's hand point carried through its pivot.
glm::vec3 handOf(const pf::Animator& animator, pf::IKGoal g) {
    const pf::Limb& limb = animator.limb(g);
    return limb.pivot->TransformPoint(limb.hand);
}

// The comparison is exact, so an arm a hair short of its rest fails it; after a drop the easing
// has to run out first.
bool atRest(const pf::Animator& animator, pf::IKGoal g) {
    const pf::Limb& limb = animator.limb(g);
    return limb.pivot->localRotation() == limb.rest;
}

// A person cloned from the game's own template, standing still: only its
// carried items and its animation pass are under test.
class ControlItemTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so tests use item, ik and animator
    // without checking them again. UnitPeople is switched off before the first frame to keep its
    // own updates out of the measurements.
    void SetUp() override {
        holder = &scene.engine.CreateNode("Holder");
        // A size other than 1 shows whether a held model undoes its carrier's scale. It also makes
        // kReach come to 0.03 * 1.5 = 0.045 world units.
        holder->SetLocalScale(glm::vec3(1.5f));
        pf::Node& person = pf::Instantiate(*scene.map->TransformPeople, holder);
        person.Get<UnitPeople>()->enabled = false;
        item = person.Get<ControlItem>();
        ASSERT_TRUE(item);
        ik = item->ThisIKController.get();
        ASSERT_TRUE(ik);
        ASSERT_TRUE(ik->ThisAnimator);
        animator = ik->ThisAnimator.get();
    }

    void frame() { scene.engine.Frame(kFrame); }
    void settle() { scene.engine.RunFor(kSettle, kFrame); }
    // Distances in the figure's own units, whatever its size.
    float scale() const { return holder->localScale().x; }
    // Refers to the animator's live target, so the values date from the last frame run, not from
    // the last GetItem or RemoveItem.
    const pf::IKTarget& goal(pf::IKGoal g) const { return animator->ik(g); }

    WorldTestScene scene;
    pf::Node* holder = nullptr;
    ControlItem* item = nullptr;
    IKController* ik = nullptr;
    pf::Animator* animator = nullptr;
};

struct HoldCase {
    EnumItem kind;
    bool overhead;
};

class ControlItemHoldTest : public ControlItemTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(ControlItemHoldTest, ToolsGoInTheRightHandAndBulkyGoodsOverheadWithBothHandsUp) {
    const HoldCase c = GetParam();
    item->GetItem(c.kind);

    ASSERT_TRUE(item->SlotTransformItem);
    pf::Node& held = *item->SlotTransformItem;
    EXPECT_EQ(item->SlotEnumItem, c.kind);
    EXPECT_EQ(held.name(), pf::EnumName(c.kind));
    EXPECT_EQ(held.parent(), c.overhead ? item->Pos頭上.get() : item->ThisTransformRightHand.get());
    EXPECT_EQ(held.localPosition(), glm::vec3(0.0f));
    // glm's quaternion takes w first, so (1, 0, 0, 0) is no turn at all relative to the carrying
    // point.
    EXPECT_EQ(held.localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The model keeps its own size on a figure of any size.
    EXPECT_NEAR(held.lossyScale().x, 1.0f, 1e-5f);
    // GetItem sets the anchors itself, before any frame. A tool must leave both empty, or the next
    // animation pass would raise the arms.
    EXPECT_EQ(ik->rightHandAnchor.get(), c.overhead ? item->PosHandUpRight.get() : nullptr);
    EXPECT_EQ(ik->leftHandAnchor.get(), c.overhead ? item->PosHandUpLeft.get() : nullptr);

    // The animation pass reaches for the raised anchors only for an overhead load.
    frame();
    // The weights switch fully within one frame; the gradual movement is in the limbs, which the
    // next test measures after settling.
    const float weight = c.overhead ? 1.0f : 0.0f;
    for (pf::IKGoal g : {pf::IKGoal::RightHand, pf::IKGoal::LeftHand}) {
        EXPECT_EQ(goal(g).positionWeight, weight);
        EXPECT_EQ(goal(g).rotationWeight, weight);
    }
    if (c.overhead) {
        EXPECT_EQ(goal(pf::IKGoal::RightHand).position, item->PosHandUpRight->position());
        EXPECT_EQ(goal(pf::IKGoal::LeftHand).position, item->PosHandUpLeft->position());
        EXPECT_EQ(goal(pf::IKGoal::LeftHand).rotation, item->PosHandUpLeft->rotation());
    }
}

TEST_P(ControlItemHoldTest, TheHandsHoldTheLoadOverheadOrTheToolInTheRightHand) {
    const HoldCase c = GetParam();
    item->GetItem(c.kind);
    settle();

    const glm::vec3 right = handOf(*animator, pf::IKGoal::RightHand);
    const glm::vec3 left = handOf(*animator, pf::IKGoal::LeftHand);
    if (c.overhead) {
        EXPECT_LT(glm::distance(right, item->PosHandUpRight->position()), kReach * scale());
        EXPECT_LT(glm::distance(left, item->PosHandUpLeft->position()), kReach * scale());
        // Up beside the head, with the load on it between the hands.
        const float shoulder = animator->limb(pf::IKGoal::RightHand).pivot->position().y;
        // With the holder's 1.5 this asks for more than 0.6 above the shoulder. Nearness to the
        // anchors alone would still pass if the anchors themselves sat too low.
        EXPECT_GT(right.y, shoulder + 0.4f * scale());
        EXPECT_GT(left.y, shoulder + 0.4f * scale());
        EXPECT_LT(right.y, item->Pos頭上->position().y);
    } else {
        // The tool sits in the resting right hand; the other arm hangs.
        EXPECT_LT(glm::distance(right, item->SlotTransformItem->position()), kReach * scale());
        EXPECT_TRUE(atRest(*animator, pf::IKGoal::RightHand));
        EXPECT_TRUE(atRest(*animator, pf::IKGoal::LeftHand));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControlItemHoldTest,
                         ::testing::Values(HoldCase{EnumItem::StoneItem, false},
                                           HoldCase{EnumItem::Spear, false}, HoldCase{EnumItem::Wood, true},
                                           HoldCase{EnumItem::Meat, true}, HoldCase{EnumItem::Clay, true},
                                           HoldCase{EnumItem::Pot, true}, HoldCase{EnumItem::PotWheat, true},
                                           HoldCase{EnumItem::LogItem, true}));

TEST_F(ControlItemTest, DroppingMakesTheItemVanishAndLowersTheArms) {
    item->GetItem(EnumItem::Meat);
    // A Ref reads as null once its node is destroyed, so it can still be asked about the item
    // after the slot has let go.
    const pf::Ref<pf::Node> held = item->SlotTransformItem;
    frame();
    ASSERT_EQ(goal(pf::IKGoal::RightHand).positionWeight, 1.0f);

    item->RemoveItem();
    EXPECT_EQ(item->SlotEnumItem, EnumItem::Nothing);
    EXPECT_FALSE(item->SlotTransformItem);
    EXPECT_FALSE(ik->rightHandAnchor);
    EXPECT_FALSE(ik->leftHandAnchor);
    // This frame carries out the node's destruction and runs the animation pass that takes the
    // weights back to 0; both are checked below.
    frame();
    EXPECT_FALSE(held);
    EXPECT_EQ(goal(pf::IKGoal::RightHand).positionWeight, 0.0f);
    EXPECT_EQ(goal(pf::IKGoal::LeftHand).positionWeight, 0.0f);

    // Empty-handed, dropping changes nothing.
    const size_t children = item->Pos頭上->childCount() + item->ThisTransformRightHand->childCount();
    item->RemoveItem();
    EXPECT_EQ(item->SlotEnumItem, EnumItem::Nothing);
    EXPECT_EQ(item->Pos頭上->childCount() + item->ThisTransformRightHand->childCount(), children);
}

TEST_F(ControlItemTest, EmptyHandedArmsHangAndComeBackDownEasilyAfterADrop) {
    settle();
    const glm::vec3 restRight = handOf(*animator, pf::IKGoal::RightHand);
    EXPECT_TRUE(atRest(*animator, pf::IKGoal::RightHand));
    EXPECT_TRUE(atRest(*animator, pf::IKGoal::LeftHand));
    EXPECT_LT(glm::distance(restRight, item->ThisTransformRightHand->position()), kReach * scale());

    item->GetItem(EnumItem::Meat);
    settle();
    const glm::vec3 raised = handOf(*animator, pf::IKGoal::RightHand);
    item->RemoveItem();
    // Half the easing time leaves the arm between its two ends. Margins of 0.1 * 1.5 = 0.15 on
    // either side fail an arm that jumps down or stays put.
    scene.engine.RunFor(pf::Animator::kLimbEase / 2.0f, kFrame);
    // On the way down, neither snapped back nor left up.
    const float halfway = handOf(*animator, pf::IKGoal::RightHand).y;
    EXPECT_LT(halfway, raised.y - 0.1f * scale());
    EXPECT_GT(halfway, restRight.y + 0.1f * scale());
    settle();
    EXPECT_TRUE(atRest(*animator, pf::IKGoal::RightHand));
    EXPECT_TRUE(atRest(*animator, pf::IKGoal::LeftHand));
}

TEST_F(ControlItemTest, TheAvatarRaisesItsArmsToALoadTheSameWay) {
    ControlItem& avatar = *scene.manager->Player->ThisControlItem;
    scene.manager->Player->enabled = false;
    const pf::Animator& controller = *avatar.ThisIKController->ThisAnimator;
    avatar.GetItem(EnumItem::LogItem);
    settle();
    // The avatar does not hang under holder, so kReach is used unscaled.
    EXPECT_LT(glm::distance(handOf(controller, pf::IKGoal::RightHand), avatar.PosHandUpRight->position()),
              kReach);
    EXPECT_LT(glm::distance(handOf(controller, pf::IKGoal::LeftHand), avatar.PosHandUpLeft->position()),
              kReach);
}

TEST_F(ControlItemTest, ASwapIsADropAndATake) {
    item->GetItem(EnumItem::Wood);
    // No frame runs between the drop and the take, so the old load's destruction is still to come
    // when the spear arrives. The child counts after the frame show that the two did not get mixed
    // up.
    item->RemoveItem();
    item->GetItem(EnumItem::Spear);
    frame();
    EXPECT_EQ(item->Pos頭上->childCount(), 0u);
    ASSERT_EQ(item->ThisTransformRightHand->childCount(), 1u);
    EXPECT_EQ(item->ThisTransformRightHand->child(0).name(), "Spear");
    EXPECT_EQ(goal(pf::IKGoal::RightHand).positionWeight, 0.0f);
}

TEST_F(ControlItemTest, TheHeadTurnsTowardATargetOnlyWhileOneIsSet) {
    frame();
    EXPECT_EQ(animator->lookAt().weight, 0.0f);

    pf::Node& target = scene.engine.CreateNode("Target");
    target.SetPosition({3.0f, 1.0f, -2.0f});
    ik->targetAnchor = target;
    frame();
    const pf::LookAtTarget& look = animator->lookAt();
    EXPECT_EQ(look.position, glm::vec3(3.0f, 1.0f, -2.0f));
    EXPECT_EQ(look.weight, 1.0f);
    EXPECT_EQ(look.bodyWeight, 0.25f);
    EXPECT_EQ(look.headWeight, 0.75f);
    EXPECT_EQ(look.eyesWeight, 0.0f);
    EXPECT_EQ(look.clampWeight, 0.5f);

    // Only the controller's reference is cleared; the fixture's pointer still reaches the
    // animator. With nothing renewing the request, the weight falls from 1 to 0 in the next frame,
    // so a look-at has to be set again each frame.
    ik->ThisAnimator = nullptr; // a figure without a controller is left alone
    frame();
    EXPECT_EQ(animator->lookAt().weight, 0.0f);
}

} // namespace
