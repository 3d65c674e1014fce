#include "units/Player.h"

#include "core/Enums.h"
#include "core/Manager.h"
#include "interaction/SystemAudio.h"
#include "interaction/SystemButton.h"
#include "interaction/SystemCamera.h"
#include "interaction/SystemText.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/core/Node.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/Rotation.h"
#include "platform/core/Tween.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"

#include <glm/glm.hpp>

namespace {

// Below this the stick counts as resting.
constexpr float kStickRest = 9.9999994e-11f;
constexpr float kWeatherDelay = 1.0f;
constexpr float kContinentSoundDelay = 0.5f;
constexpr float kToggleDelay = 1.0f;

void setActive(pf::Node* node, bool active) {
    if (node) node->SetActive(active);
}

// The common message box is emptied and put away whenever a menu closes.
void clearCommonBox(::Manager& manager) {
    pf::Label& dis = *manager.SystemText->DisCommon;
    dis.text.clear();
    setActive(dis.node().parent(), false);
}

// The shared half of closing either menu: time runs, the stick and the tile
// button are back. Not while the other menu is still open, which keeps the world still.
void resumePlay(::Player& player, const SystemButton& otherToggle, EnumButton otherOpen) {
    if (HasMode(otherToggle, otherOpen)) return;
    pf::Time::SetTimeScale(1.0f);
    player.Joystick->node().SetActive(true);
    HoldTileButton(*player.Manager, false);
}

void resetToggle(::Manager& manager, SystemButton& toggle, EnumButton mode, const pf::Sprite& icon) {
    SetButtonMode(toggle, mode, icon);
    manager.SystemText->DOScale(toggle.node(), kToggleDelay);
}

} // namespace

void Player::FixedUpdate() {
    const float h = Joystick->Horizontal();
    const float v = Joystick->Vertical();
    const glm::vec3 direction{h, 0.0f, v};
    ::SystemCamera& camera = *Manager->SystemCamera;

    // Being carried: the stick is ignored and the avatar looks where it goes.
    if (ThisColliderCheck->Tween強制移動) {
        if (SlotTileEnter && SlotTileEnter->ThisTransform) turnToward(*SlotTileEnter->ThisTransform);
        return;
    }

    const float push = h * h + v * v;
    if (glm::dot(direction, direction) < kStickRest) {
        camera.floatJoystick距離 = 0.0f;
        if (ColliderCheck* target = SlotColliderTarget.get()) {
            ThisRigidbody->velocity = glm::vec3(0.0f);
            if (target->ThisTransform) turnToward(*target->ThisTransform);
            AnimatorInitialize();
            ThisAnimator->SetBool("威嚇中", true);
        } else {
            ThisTransform->SetLocalRotation(pf::Euler(0.0f, 180.0f, 0.0f));
            AnimatorInitialize();
        }
        return;
    }

    camera.floatJoystick距離 = push;
    AnimatorInitialize();
    ThisAnimator->SetBool("移動中", true);
    float step = kWalkStep;
    if (push >= kDashThreshold) {
        ThisAnimator->SetBool("ダッシュ中", true);
        step = kDashStep;
    }
    // Per step, not per second: the move is a fixed stride each physics step.
    ThisRigidbody->MovePosition(ThisRigidbody->position() + glm::vec3(step * h, 0.0f, step * v));
    ThisTransform->SetLocalRotation(pf::LookRotation(direction));
}

void Player::AnimatorInitialize() {
    ThisAnimator->SetBool("移動中", false);
    ThisAnimator->SetBool("ダッシュ中", false);
    ThisAnimator->SetBool("威嚇中", false);
}

void Player::SetSlotTileEnter(Tile& TILENEW) {
    if (SlotTileEnter.get() == &TILENEW) return;
    ::Manager& manager = *Manager;
    ::SystemAudio& audio = *manager.SystemAudio;
    if (!SlotTileEnter || SlotTileEnter->NoContinent != TILENEW.NoContinent) {
        showScreenWeather(TILENEW);
        manager.SystemText->SetTextContinent(TILENEW);
        audio.PlaySE(audio.ClipContinent, kContinentSoundDelay);
        // The box still belongs to the continent being left.
        manager.ResetVillageBox();
        SlotTileEnter = TILENEW;
        manager.CheckShowVillageBox();
    } else {
        SlotTileEnter = TILENEW;
    }
    // Every step closes the special menu. A toggle already on screen and closed
    // is not popped again, or walking would keep it out of reach.
    const SystemButton& toggle = *manager.ButtonSpecial;
    const pf::Node* group = manager.TransformBoxSpecialMenu->parent();
    closeSpecialMenu(!(group && group->activeSelf() && HasMode(toggle, EnumButton::ButtonSpecialOn)));
    audio.PlaySE(audio.ClipStep, 0.0f);
}

void Player::ResetButtonSpecial() {
    closeSpecialMenu(true);
}

void Player::closeSpecialMenu(bool popToggle) {
    ::Manager& manager = *Manager;
    SystemButton& toggle = *manager.ButtonSpecial;
    resumePlay(*this, *manager.ButtonSystem, EnumButton::ButtonSystemOff);
    setActive(manager.TransformBoxSpecialMenu->parent(), true);
    manager.HideMarkerWorld();
    if (popToggle)
        resetToggle(manager, toggle, EnumButton::ButtonSpecialOn, manager.IconSpecial);
    else
        SetButtonMode(toggle, EnumButton::ButtonSpecialOn, manager.IconSpecial);
    manager.TransformBoxSpecialMenu->SetActive(false);
    clearCommonBox(manager);
}

void Player::ResetButtonSystem() {
    ::Manager& manager = *Manager;
    resumePlay(*this, *manager.ButtonSpecial, EnumButton::ButtonSpecialOff);
    setActive(manager.TransformBoxSystemMenu->parent(), true);
    resetToggle(manager, *manager.ButtonSystem, EnumButton::ButtonSystemOn, manager.IconSystem);
    manager.TransformBoxSystemMenu->SetActive(false);
    clearCommonBox(manager);
}

// Eases toward the target by the step's delta time, so the turn takes several steps.
void Player::turnToward(const pf::Node& target) {
    const glm::quat look = ColliderCheck::LookRotationLevel(*ThisTransform, target.position());
    ThisTransform->SetLocalRotation(pf::Slerp(ThisTransform->localRotation(), look, pf::Time::deltaTime()));
}

// Snow and dust arrive a second after the crossing, unscaled so that an open
// menu does not hold them back. A show still pending when the avatar has
// moved on to another climate is dropped, so snow never falls on a desert.
void Player::showScreenWeather(Tile& tile) {
    ::SystemCamera& camera = *Manager->SystemCamera;
    pf::Ref<Player> self = this;
    auto showLater = [self](pf::Ref<pf::Node> effect, EnumClimate climate) {
        pf::Tweens::DelayedCall(kWeatherDelay, [self, effect, climate] {
            const Player* p = self.get();
            if (!p || !effect || !p->SlotTileEnter || p->SlotTileEnter->SlotEnumClimate != climate) return;
            effect->SetActive(true);
        }).SetUpdate(true);
    };
    switch (tile.SlotEnumClimate) {
    case EnumClimate::Cold:
        showLater(camera.TransformSnow, EnumClimate::Cold);
        setActive(camera.TransformDust.get(), false);
        break;
    case EnumClimate::Desert:
        setActive(camera.TransformSnow.get(), false);
        showLater(camera.TransformDust, EnumClimate::Desert);
        break;
    default:
        setActive(camera.TransformSnow.get(), false);
        setActive(camera.TransformDust.get(), false);
        break;
    }
}
