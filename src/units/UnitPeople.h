#pragma once
// A person: walks along its facing, picks a target for its role every few
// seconds, and acts on it when it arrives.

#include "core/Enums.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Tween.h"

namespace pf {
class Animator;
class Node;
class Rigidbody;
} // namespace pf
class ColliderCheck;
class ControlItem;
class Manager;
class Tile;
class UiFollow;

class UnitPeople : public pf::Component {
public:
    EnumRole ThisEnumRole = EnumRole::Nothing;
    pf::Ref<pf::Node> SlotTransform目標;
    pf::Ref<Tile> SlotTileEnter;
    pf::Ref<UiFollow> SlotFollowPop;
    float floatTimeCount = 0.0f;
    float floatTimeCheck = 0.0f;
    pf::TweenHandle SlotTween;
    pf::Ref<::ColliderCheck> ThisColliderCheck;
    pf::Ref<::ControlItem> ThisControlItem;
    pf::Ref<pf::Rigidbody> ThisRigidbody;
    pf::Ref<pf::Animator> ThisAnimator;
    pf::Ref<::Manager> Manager;

    // FIXME: the physics step, SearchTransform目標, SearchTransform, ChangeContinent,
    // SetFollowOutcast and ActionToTile arrive with the people's behaviour.

    // The node the person heads for next, or null.
    pf::Node* SearchTransform目標();

    // The player changed this person's role.
    void RoleChange();

    // The person has reached the object it was heading for.
    void ActionToObject(ColliderCheck& OBJECT対象);
    // Clears "移動中", "ダッシュ中" and "威嚇中"; "Action" is left alone.
    void AnimatorInitialize();
};
