/*
 * Stores animation inputs: named booleans, one target per IK goal and a look-at target. Setters
 * write straight into that state, clamping weights to 0..1 and taking positions and rotations as
 * given. LateUpdate zeroes the goal weights and the overall look-at weight, so a caller has to set
 * them again after each pass to keep a goal in force.
 */
#include "platform/Animator.h"

#include <algorithm>

namespace pf {
namespace {

float weight01(float w) {
    return std::clamp(w, 0.0f, 1.0f);
}

} // namespace

void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end()) {
        bools_.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    // A name that was never set reads as false, and asking does not add it.
    return it != bools_.end() && it->second;
}

void Animator::SetIKPosition(IKGoal goal, const glm::vec3& position) {
    goals_[static_cast<size_t>(goal)].position = position;
}

void Animator::SetIKRotation(IKGoal goal, const glm::quat& rotation) {
    goals_[static_cast<size_t>(goal)].rotation = rotation;
}

void Animator::SetIKPositionWeight(IKGoal goal, float weight) {
    goals_[static_cast<size_t>(goal)].positionWeight = weight01(weight);
}

void Animator::SetIKRotationWeight(IKGoal goal, float weight) {
    goals_[static_cast<size_t>(goal)].rotationWeight = weight01(weight);
}

void Animator::SetLookAtPosition(const glm::vec3& position) {
    lookAt_.position = position;
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    lookAt_.weight = weight01(weight);
    lookAt_.bodyWeight = weight01(bodyWeight);
    lookAt_.headWeight = weight01(headWeight);
    lookAt_.eyesWeight = weight01(eyesWeight);
    lookAt_.clampWeight = weight01(clampWeight);
}

void Animator::LateUpdate() {
    // The goals are set afresh by each pass; positions may stay, since a zero weight ignores them.
    for (IKTarget& goal : goals_)
        goal.positionWeight = goal.rotationWeight = 0.0f;
    // Body, head, eyes and clamp weights keep their last values.
    lookAt_.weight = 0.0f;
}

} // namespace pf
