#pragma once
// The component every object standing in the world carries, on its child
// node "ColliderCheck" with the object's touch range: it ties the object to
// its tile, says what kind it is, and does what all objects share: being
// selected by the avatar, being reached by a person, the short forced move
// onto its tile, turning away from a chaser and hiding its model.

#include "core/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Tween.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pf {
class Collider;
class Node;
} // namespace pf
class ControlVillage;
class Manager;
class Player;
class Tile;
class UnitAnimal;
class UnitPeople;
class UnitWeather;

class ColliderCheck : public pf::Component {
public:
    pf::Ref<::Player> ThisPlayer;
    pf::Ref<::UnitAnimal> ThisUnitAnimal;
    pf::Ref<::UnitPeople> ThisUnitPeople;
    pf::Ref<::UnitWeather> ThisUnitWeather;
    pf::Ref<::ControlVillage> ThisControlVillage;
    EnumTerrain ThisEnumTerrain = EnumTerrain::Nothing;
    EnumUnit ThisEnumUnit = EnumUnit::Nothing;
    EnumMove SlotEnumMoveDirection = EnumMove::Nothing;
    pf::Ref<pf::Node> TransformObject;
    pf::Ref<pf::Node> ThisTransform;
    pf::Ref<pf::Node> TransformPos頭上;
    pf::Ref<pf::Node> TransformColloderRange;
    bool bool選択中 = false;
    pf::TweenHandle Tween強制移動;
    pf::Ref<::Tile> ThisTile;
    pf::Ref<::Manager> Manager;

    // The touch and leave handlers.
    void OnTriggerEnter(pf::Collider& other);
    void OnTriggerExit(pf::Collider& other);

    void SelectThis();
    void OutSelect();
    void Move強制移動(bool BOOLACTION);
    void HideObject(float FLOATTIMEOFF, float FLOATTIMEON);
    void AnimatorInitialize();
    void LookDirection(pf::Node& TRANS追跡者);

    // Plays the unit's "Action" once: on, then off again after kActionSeconds
    // of scaled time (a newer action restarts the count); off stops it at once.
    void SetAction(bool ON);
    static constexpr float kActionSeconds = 1.0f;

    // The local rotation that faces NODE toward TARGET about the vertical only:
    // a unit turning toward a goal below a cliff stays upright. A target
    // straight above or below keeps NODE's rotation.
    static glm::quat LookRotationLevel(const pf::Node& NODE, const glm::vec3& TARGET);

private:
    pf::TweenHandle actionEnd_;
};
