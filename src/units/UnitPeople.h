#pragma once
// A person: walks along its facing, picks a target for its role and what it
// carries every few seconds, and acts on it when it arrives. Gatherers gather
// and hunt, managers found and supply the village, crafters turn materials
// into items at the village, migrants cross the sea to the next continent.

#include "core/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Tween.h"

#include <string>

namespace pf {
class Animator;
class Node;
class Rigidbody;
} // namespace pf
class ColliderCheck;
class ControlItem;
class ControlVillage;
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

    // World units per second.
    static constexpr float kSpeedTarget = 2.0f;
    static constexpr float kSpeedWander = 0.5f;

    // Walks, and decides every 5 to 7 seconds.
    void FixedUpdate();
    // The target for the role and the carried item, or null.
    pf::Node* SearchTransform目標();
    // The nearest match on the person's continent: "EnumTerrainNothing" (a free
    // tile), "Search" (a tile to explore), "Animal", or a terrain or unit kind name.
    pf::Node* SearchTransform(const std::string& CASE);
    // The person has crossed onto another continent and now lives there.
    void ChangeContinent(Tile& TILE変更後);
    // A migrant's marker naming its destination continent; others lose theirs.
    void SetFollowOutcast(int INT大陸);

    // The person has reached its target tile; true when it founded a village there.
    bool ActionToTile(Tile& TILE対象);
    // The person has reached the object it was heading for.
    void ActionToObject(ColliderCheck& OBJECT対象);
    // The player changed this person's role.
    void RoleChange();
    // Clears "移動中", "ダッシュ中" and "威嚇中"; "Action" is left alone.
    void AnimatorInitialize();

private:
    EnumItem carried() const;
    ControlVillage* village() const;
    bool onAvatarContinent() const;
    bool canUse(const UnitPeople& other, EnumItem item) const;
    bool walkable(const pf::Node& goal) const;
    pf::Node* handOverTarget(EnumItem item);
    void decide();
};
