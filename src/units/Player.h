#pragma once
// The avatar the player walks over the world with the stick. Its movement,
// tile entry and menu members arrive with the desktop game; the fields are
// here so the scene and the start-up can wire and hide them.

#include "platform/Component.h"
#include "platform/Ref.h"

namespace pf {
class Animator;
class Joystick;
class Node;
class Rigidbody;
} // namespace pf
class ColliderCheck;
class ControlItem;
class Manager;
class Tile;

class Player : public pf::Component {
  public:
    pf::Ref<ColliderCheck> SlotColliderTarget;
    pf::Ref<Tile> SlotTileEnter;
    pf::Ref<pf::Joystick> Joystick;
    pf::Ref<pf::Node> TransformEffectTarget;
    pf::Ref<ColliderCheck> ThisColliderCheck;
    pf::Ref<ControlItem> ThisControlItem;
    pf::Ref<pf::Rigidbody> ThisRigidbody;
    pf::Ref<pf::Node> ThisTransform;
    pf::Ref<pf::Animator> ThisAnimator;
    pf::Ref<::Manager> Manager;
};
