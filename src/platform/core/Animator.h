#pragma once
// The animation controller of a figure: named bool parameters that choose
// what the figure plays, a playback speed, and the goals of the IK pass.
//
// IK goals hold for one animation pass. The controller clears every IK and
// look-at weight in its LateUpdate, just before the pass, so a pass that sets
// nothing leaves the figure to its plain animation; what the components set
// from OnAnimatorIK then stays readable until the next frame's LateUpdate,
// when the renderer has drawn it. The renderer reads the bools, speed and goals.
//
// A hand goal may drive a limb: a pivot node at the shoulder whose child
// draws the arm. Right after the pass (ApplyIK) the controller turns each
// pivot so the hand points at its goal, by the goal's position weight, easing
// there and back over kLimbEase seconds of scaled time; it keeps the elbow on
// the side it bows to at rest. One rigid bone: the hand lands on the goal
// when the goal lies an arm's length from the shoulder, and points at it
// otherwise. A limb's nodes draw on the controller's node's layer.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace pf {

enum class IKGoal { LeftHand, RightHand };

struct IKTarget {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
};

struct Limb {
    Ref<Node> pivot;
    // At rest, in the pivot's own space: where the elbow and the hand are.
    glm::vec3 elbow{0.0f};
    glm::vec3 hand{0.0f, -1.0f, 0.0f};
    glm::quat rest{1.0f, 0.0f, 0.0f, 0.0f}; // the pivot's local rotation at rest
    glm::quat aim{1.0f, 0.0f, 0.0f, 0.0f};  // its local rotation at the last goal
    float blend = 0.0f;                     // 0 at rest, 1 at the goal, before easing
};

struct LookAtTarget {
    glm::vec3 position{0.0f};
    float weight = 0.0f;
    float bodyWeight = 0.0f;
    float headWeight = 1.0f;
    float eyesWeight = 0.0f;
    float clampWeight = 0.5f;
};

class Animator : public Component {
public:
    // Its one frame callback clears the goals for the next animation pass,
    // and a headless engine runs none: there it gets no frames.
    static constexpr bool kScreenOnly = true;

    float speed = 1.0f;

    void SetBool(std::string_view name, bool value);
    // False for a name never set.
    bool GetBool(std::string_view name) const;
    // Every bool back to unset (false).
    void ResetParameters() { bools_.clear(); }
    const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }

    // Weights are held to 0..1.
    void SetIKPosition(IKGoal goal, const glm::vec3& position);
    void SetIKRotation(IKGoal goal, const glm::quat& rotation);
    void SetIKPositionWeight(IKGoal goal, float weight);
    void SetIKRotationWeight(IKGoal goal, float weight);
    const IKTarget& ik(IKGoal goal) const { return goals_[static_cast<size_t>(goal)]; }

    void SetLookAtPosition(const glm::vec3& position);
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                         float eyesWeight = 0.0f, float clampWeight = 0.5f);
    const LookAtTarget& lookAt() const { return lookAt_; }

    // The limb the goal bends; its pivot's local rotation now is its rest.
    void SetLimb(IKGoal goal, Node& pivot, const glm::vec3& elbow, const glm::vec3& hand);
    const Limb& limb(IKGoal goal) const { return limbs_[static_cast<size_t>(goal)]; }
    static constexpr float kLimbEase = 0.25f;

    void LateUpdate();
    void ApplyIK();

private:
    std::map<std::string, bool, std::less<>> bools_;
    std::array<IKTarget, 2> goals_{};
    std::array<Limb, 2> limbs_{};
    LookAtTarget lookAt_;
};

} // namespace pf
