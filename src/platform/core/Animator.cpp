#include "platform/core/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace pf {
namespace {

float weight01(float w) {
    return std::clamp(w, 0.0f, 1.0f);
}

constexpr float kTiny = 1e-5f;

// The rotation that carries the rest frame (hand direction, elbow side) onto
// the goal's: the hand onto `to`, the elbow as near its rest side as the new
// direction allows. A goal straight out along the elbow's side leaves no side
// to keep; then the hand's shortest turn.
glm::quat turnToward(const glm::vec3& hand, const glm::vec3& elbow, const glm::vec3& to) {
    const glm::vec3 f0 = glm::normalize(hand);
    const glm::vec3 f1 = glm::normalize(to);
    const glm::vec3 side = elbow - glm::dot(elbow, f0) * f0;
    const glm::vec3 kept = side - glm::dot(side, f1) * f1;
    if (glm::length(side) < kTiny || glm::length(kept) < kTiny * 10.0f) return glm::quat(f0, f1);
    const glm::vec3 u0 = glm::normalize(side);
    const glm::vec3 u1 = glm::normalize(kept);
    const glm::mat3 from(f0, u0, glm::cross(f0, u0));
    const glm::mat3 onto(f1, u1, glm::cross(f1, u1));
    return glm::normalize(glm::quat_cast(onto * glm::transpose(from)));
}

void setLayer(Node& node, int layer) {
    node.SetLayer(layer);
    for (size_t i = 0; i < node.childCount(); ++i)
        setLayer(node.child(i), layer);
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

void Animator::SetLimb(IKGoal goal, Node& pivot, const glm::vec3& elbow, const glm::vec3& hand) {
    Limb& limb = limbs_[static_cast<size_t>(goal)];
    limb.pivot = pivot;
    limb.elbow = elbow;
    limb.hand = hand;
    limb.rest = limb.aim = pivot.localRotation();
    limb.blend = 0.0f;
}

// The aim is worked out in the pivot's parent's space, so it holds however the
// figure stands, and is kept when the goal lets go: the arm comes down from
// where it was rather than from wherever the goal's stale position now lies.
void Animator::ApplyIK() {
    const float step = node().engine().time().deltaTime / kLimbEase;
    for (size_t i = 0; i < limbs_.size(); ++i) {
        Limb& limb = limbs_[i];
        Node* pivot = limb.pivot.get();
        if (!pivot) continue;
        // An arm is drawn as part of its figure: outlined when the figure is.
        if (pivot->layer() != node().layer()) setLayer(*pivot, node().layer());
        const IKTarget& goal = goals_[i];
        if (goal.positionWeight > 0.0f) {
            const Node* parent = pivot->parent();
            const glm::vec3 at = parent ? parent->InverseTransformPoint(goal.position) : goal.position;
            const glm::vec3 to = at - pivot->localPosition();
            const glm::vec3 hand = limb.rest * limb.hand;
            if (glm::length(to) > kTiny && glm::length(hand) > kTiny)
                limb.aim = turnToward(hand, limb.rest * limb.elbow, to) * limb.rest;
        }
        const float target = goal.positionWeight;
        limb.blend =
            limb.blend < target ? std::min(target, limb.blend + step) : std::max(target, limb.blend - step);
        const float s = limb.blend * limb.blend * (3.0f - 2.0f * limb.blend);
        const glm::quat pose = s <= 0.0f   ? limb.rest
                               : s >= 1.0f ? limb.aim
                                           : glm::slerp(limb.rest, limb.aim, s);
        // At rest nothing moves, and the arm's subtree keeps its cached transforms.
        if (glm::normalize(pose) != pivot->localRotation()) pivot->SetLocalRotation(pose);
    }
}

void Animator::LateUpdate() {
    // The goals are set afresh by each pass; positions may stay, since a zero weight ignores them.
    for (IKTarget& goal : goals_)
        goal.positionWeight = goal.rotationWeight = 0.0f;
    lookAt_.weight = 0.0f;
}

} // namespace pf
