#pragma once
// The avatar the player walks over the world with the stick. At every
// physics step the stick becomes movement, facing and animation; it faces the
// unit it touches while the stick rests, and it keeps the tile it stands on,
// whose continent decides the buttons, the village box and the screen weather.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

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

    // World units per physics step, so the ground speed follows the step rate.
    static constexpr float kWalkStep = 0.1f;
    static constexpr float kDashStep = 0.15f;
    // A stick pushed to 0.95 of its rim or more dashes.
    static constexpr float kDashThreshold = 0.9025f;

    void FixedUpdate();
    void AnimatorInitialize();
    // The avatar has entered TILENEW, by walking or by drifting over the sea.
    void SetSlotTileEnter(Tile& TILENEW);
    // Close the special or the system menu and give play back to the stick.
    void ResetButtonSpecial();
    void ResetButtonSystem();

private:
    // ResetButtonSpecial; popToggle false leaves the toggle's size alone.
    void closeSpecialMenu(bool popToggle);
    void turnToward(const pf::Node& target);
    void showScreenWeather(Tile& tile);
};
