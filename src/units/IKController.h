#pragma once
// Bends the figure toward anchor points in the animation pass: the hands to
// their goals while something is carried overhead, the head toward a target.
// An empty anchor leaves that part to the plain animation.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Animator;
class Node;
} // namespace pf

class IKController : public pf::Component {
public:
    pf::Ref<pf::Node> rightHandAnchor;
    pf::Ref<pf::Node> leftHandAnchor;
    pf::Ref<pf::Node> targetAnchor;
    pf::Ref<pf::Animator> ThisAnimator;

    void OnAnimatorIK();
};
