#include "units/IKController.h"

#include "platform/core/Animator.h"
#include "platform/core/Node.h"

namespace {

// Mostly the head turns; the body follows a little, the eyes not at all.
constexpr float kLookWeight = 1.0f;
constexpr float kLookBody = 0.25f;
constexpr float kLookHead = 0.75f;
constexpr float kLookEyes = 0.0f;
constexpr float kLookClamp = 0.5f;

void reach(pf::Animator& animator, pf::IKGoal goal, const pf::Node& anchor) {
    animator.SetIKPositionWeight(goal, 1.0f);
    animator.SetIKRotationWeight(goal, 1.0f);
    animator.SetIKPosition(goal, anchor.position());
    animator.SetIKRotation(goal, anchor.rotation());
}

} // namespace

// The controller clears its goals before every pass, so an anchor that is
// empty now needs no reset here.
void IKController::OnAnimatorIK() {
    pf::Animator* animator = ThisAnimator.get();
    if (!animator) return;
    if (const pf::Node* target = targetAnchor.get()) {
        animator->SetLookAtWeight(kLookWeight, kLookBody, kLookHead, kLookEyes, kLookClamp);
        animator->SetLookAtPosition(target->position());
    }
    if (const pf::Node* right = rightHandAnchor.get()) reach(*animator, pf::IKGoal::RightHand, *right);
    if (const pf::Node* left = leftHandAnchor.get()) reach(*animator, pf::IKGoal::LeftHand, *left);
}
