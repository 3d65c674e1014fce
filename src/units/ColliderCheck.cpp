/*
 * Connects touches in the world to what units do. When the avatar's body enters a unit's touch
 * range, the unit is selected, which outlines it and offers the button for its kind, and leaving
 * that range undoes this. When a person's body arrives at the object it was heading for, the
 * person is set to work on it. The avatar holds one selection at a time in SlotColliderTarget, and
 * both trigger handlers read it before acting. The same component also glides units onto their
 * tile, turns them away from a chaser and switches their animator flags, picking the unit from
 * whichever This... reference is set.
 */
#include "units/ColliderCheck.h"

#include "core/Manager.h"
#include "interaction/Effect.h"
#include "interaction/SystemAudio.h"
#include "interaction/SystemButton.h"
#include "interaction/SystemText.h"
#include "platform/core/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/ui/Label.h"
#include "platform/core/Node.h"
#include "platform/physics/PhysicsTweens.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/Rotation.h"
#include "tiles/Tile.h"
#include "units/Player.h"
#include "units/UnitAnimal.h"
#include "units/UnitPeople.h"
#include "units/UnitWeather.h"

#include <glm/glm.hpp>

namespace {

// Shorter than either glide time in Move強制移動 (1 or 2 seconds), so a unit has finished turning well
// before it arrives.
constexpr float kTurnSeconds = 0.25f;
constexpr float kLookSeconds = 0.5f;

// Touching bodies sit on a direct child of the unit's root, so the root names the toucher.
const pf::Node* toucher(const pf::Collider& body) {
    return body.node().parent();
}

// A null node matches no name, so a body whose node has no parent is simply ignored by the trigger
// handlers.
bool named(const pf::Node* node, std::string_view name) {
    return node && node->name() == name;
}

void setActive(pf::Node* node, bool active) {
    if (node) node->SetActive(active);
}

} // namespace

// The avatar's own component never reacts to touches. For others the first toucher wins: while a
// target is held, the avatar entering a second range changes nothing, and it has to enter again
// after the first is released.
void ColliderCheck::OnTriggerEnter(pf::Collider& other) {
    if (ThisPlayer) return;
    const pf::Node* by = toucher(other);
    ::Player& player = *Manager->Player;
    if (!player.SlotColliderTarget && named(by, "UnitPlayer")) {
        // Terrain and villages are walked through, never selected.
        if (ThisEnumTerrain == EnumTerrain::Nothing) SelectThis();
        return;
    }
    if (!named(by, "People")) return;
    UnitPeople* people = by->Get<UnitPeople>();
    // A person passing by on the way to something else also enters this range. Only the one whose
    // goal is this very object has arrived.
    if (!people || !people->SlotTransform目標 || people->SlotTransform目標 != ThisTransform) return;
    // Cleared before the action starts, so touching again does not start it twice and a goal set
    // by ActionToObject is not wiped afterwards. It is cleared even when the object is selected
    // and no action follows.
    people->SlotTransform目標 = nullptr;
    // What the avatar holds selected is not to be worked on meanwhile.
    if (!bool選択中) people->ActionToObject(*this);
}

// Ranges can overlap, so leaving an object that is not the current target must not drop the
// selection held on another one.
void ColliderCheck::OnTriggerExit(pf::Collider& other) {
    if (named(toucher(other), "UnitPlayer") && Manager->Player->SlotColliderTarget.get() == this) OutSelect();
}

// Sets the flag, the outline and the avatar's target together; OutSelect takes back all three.
// Villages and other objects without an animal, person or weather reference get no interaction
// button here.
void ColliderCheck::SelectThis() {
    ::Manager& manager = *Manager;
    ::Player& player = *manager.Player;
    manager.HideMarkerWorld();
    bool選択中 = true;
    if (TransformObject) TransformObject->SetLayer(pf::Layer::Outline);
    player.SlotColliderTarget = this;

    if (ThisUnitAnimal) {
        if (player.ThisTransform) LookDirection(*player.ThisTransform);
        manager.SetButton干渉(EnumButton::AnimalChase);
    } else if (UnitPeople* people = ThisUnitPeople.get()) {
        people->AnimatorInitialize();
        if (people->ThisAnimator) people->ThisAnimator->SetBool("威嚇中", true);
        manager.SetButton干渉(EnumButton::PeopleRoleChange);
    } else if (ThisUnitWeather) {
        // Turning away from the avatar is what steers the weather.
        if (player.ThisTransform) LookDirection(*player.ThisTransform);
        manager.SetButton干渉(EnumButton::WeatherRotation);
    }

    if (manager.TransformBoxSpecialMenu) setActive(manager.TransformBoxSpecialMenu->parent(), false);
    if (manager.TransformBoxSystemMenu) setActive(manager.TransformBoxSystemMenu->parent(), false);
}

// Releases the avatar's target without comparing it to this object, so callers must know that this
// is the selected one, as OnTriggerExit checks first.
void ColliderCheck::OutSelect() {
    ::Manager& manager = *Manager;
    bool選択中 = false;
    if (TransformObject) TransformObject->SetLayer(pf::Layer::Default);
    manager.Player->SlotColliderTarget = nullptr;
    if (manager.SystemText && manager.SystemText->DisCommon) manager.SystemText->DisCommon->text.clear();
    if (manager.ButtonCheck) manager.ButtonCheck->node().SetActive(false);
    if (manager.Button干渉) setActive(manager.Button干渉->node().parent(), false);
    manager.Player->ResetButtonSpecial();

    if (UnitPeople* people = ThisUnitPeople.get()) {
        // Decides again at its next step.
        people->floatTimeCount = people->floatTimeCheck;
        people->AnimatorInitialize();
    } else if (UnitWeather* weather = ThisUnitWeather.get()) {
        // Waits a full interval before drifting on.
        weather->floatTimeCount = 0.0f;
    }
    if (manager.TransformBoxSystemMenu) setActive(manager.TransformBoxSystemMenu->parent(), true);
}

// Glides the unit to its tile while turning it toward the centre, then plays or stops its action
// according to BOOLACTION. Avatar and people go to the tile they last entered, animals and weather
// to the tile they are tied to. Without a tile or a body nothing moves, though the unit's time
// count has already been reset.
void ColliderCheck::Move強制移動(bool BOOLACTION) {
    pf::Ref<pf::Animator> animator;
    pf::Rigidbody* body = nullptr;
    Tile* destination = nullptr;
    float offset = 0.0f;
    float duration = 1.0f;
    if (::Player* player = ThisPlayer.get()) {
        animator = player->ThisAnimator;
        body = player->ThisRigidbody.get();
        destination = player->SlotTileEnter.get();
    } else if (UnitAnimal* animal = ThisUnitAnimal.get()) {
        animator = animal->ThisAnimator;
        body = animal->ThisRigidbody.get();
        destination = ThisTile.get();
        animal->floatTimeCount = 0.0f;
        // Animals and people stop short of the centre on both level axes: for a centre at (10, 2,
        // 10) the goal is (9.25, 2, 9.25). The avatar and weather keep offset 0 and end exactly on
        // it.
        offset = -0.75f;
        duration = 2.0f;
    } else if (UnitPeople* people = ThisUnitPeople.get()) {
        animator = people->ThisAnimator;
        body = people->ThisRigidbody.get();
        destination = people->SlotTileEnter.get();
        people->floatTimeCount = 0.0f;
        offset = -0.75f;
        duration = 2.0f;
    } else if (UnitWeather* weather = ThisUnitWeather.get()) {
        body = weather->ThisRigidbody.get();
        destination = ThisTile.get();
        weather->floatTimeCount = 0.0f;
    }
    if (!destination || !destination->ThisTransform || !body || !ThisTransform) return;

    const glm::vec3 centre = destination->ThisTransform->position();
    pf::Tweens::LocalRotate(*ThisTransform, LookRotationLevel(*ThisTransform, centre), kTurnSeconds);
    if (pf::Animator* a = animator.get()) {
        a->SetBool("移動中", true);
        a->SetBool("ダッシュ中", true);
        if (Manager->Effect) Manager->Effect->SetEffectDash(*ThisTransform, duration);
    }

    pf::Ref<ColliderCheck> self = this;
    // The handle empties by itself when this move ends, so an earlier move that
    // finishes under a newer one leaves the newer one's handle alone.
    Tween強制移動 = pf::Tweens::MoveBody(*body, centre + glm::vec3(offset, 0.0f, offset), duration)
                        .SetEase(pf::Ease::InOutCubic)
                        .SetLink(node())
                        .OnComplete([self, animator, BOOLACTION] {
                            ColliderCheck* c = self.get();
                            // The unit may be gone by the time the move ends, and weather has no
                            // animator, so for both the move ends without an action.
                            if (!c || !animator) return;
                            c->AnimatorInitialize();
                            c->SetAction(BOOLACTION);
                        });
}

// Both delays count from this call, not one after the other: 1 and 3 hide the model from second 1
// to second 3. FLOATTIMEON therefore has to be the larger, or the model ends up hidden.
void ColliderCheck::HideObject(float FLOATTIMEOFF, float FLOATTIMEON) {
    pf::Ref<ColliderCheck> self = this;
    auto show = [self](bool active) {
        if (ColliderCheck* c = self.get()) setActive(c->TransformObject.get(), active);
    };
    pf::Tweens::DelayedCall(FLOATTIMEOFF, [show] { show(false); }).SetUpdate(true);
    pf::Tweens::DelayedCall(FLOATTIMEON, [show] { show(true); }).SetUpdate(true);
}

void ColliderCheck::AnimatorInitialize() {
    pf::Animator* animator = nullptr;
    if (ThisPlayer)
        animator = ThisPlayer->ThisAnimator.get();
    else if (ThisUnitAnimal)
        animator = ThisUnitAnimal->ThisAnimator.get();
    if (!animator) return;
    animator->SetBool("移動中", false);
    animator->SetBool("ダッシュ中", false);
    if (ThisPlayer) animator->SetBool("威嚇中", false);
}

// Turns the object to the one of four directions that leads away from the chaser, ignoring height.
// An offset of (3, -1) in x and z gives Right at 90 degrees, and (1, -1) lies on the diagonal and
// gives Down.
void ColliderCheck::LookDirection(pf::Node& TRANS追跡者) {
    const EnumMove before = SlotEnumMoveDirection;
    // From the chaser through the object. The quadrants are told apart by the
    // components rather than by the angle, so exact diagonals snap the same on
    // every machine: 45 is Right, 135 Down, 225 Left, 315 Up.
    const glm::vec3 away = ThisTransform->position() - TRANS追跡者.position();
    const float x = away.x;
    const float z = away.z;
    float facing = 0.0f;
    // Up is what remains when no test below matches, including a chaser at exactly the same level
    // position.
    EnumMove direction = EnumMove::Up;
    if (x > 0.0f && z <= x && z > -x) {
        direction = EnumMove::Right;
        facing = 90.0f;
    } else if (z < 0.0f && x <= -z && x > z) {
        direction = EnumMove::Down;
        facing = 180.0f;
    } else if (x < 0.0f && z < -x && z >= x) {
        direction = EnumMove::Left;
        facing = 270.0f;
    }
    SlotEnumMoveDirection = direction;
    pf::Tweens::LocalRotateEuler(*ThisTransform, {0.0f, facing, 0.0f}, kLookSeconds)
        .SetEase(pf::Ease::InOutCubic);
    // The sound marks a change of direction only, so being chased on along the same line stays
    // silent.
    if (direction != before && Manager->SystemAudio)
        Manager->SystemAudio->PlaySE(Manager->SystemAudio->ClipLookDirection, 0.0f);
}

void ColliderCheck::SetAction(bool ON) {
    pf::Animator* animator = nullptr;
    if (ThisPlayer)
        animator = ThisPlayer->ThisAnimator.get();
    else if (ThisUnitAnimal)
        animator = ThisUnitAnimal->ThisAnimator.get();
    else if (ThisUnitPeople)
        animator = ThisUnitPeople->ThisAnimator.get();
    if (!animator) return;
    // A bool left on would hold the figure in its action pose for good.
    actionEnd_.Kill();
    animator->SetBool("Action", ON);
    if (!ON) return;
    pf::Ref<pf::Animator> held = animator;
    // With the count restarted, an action at 0 s and another at 0.6 s end together at 1.6 s.
    // Without the Kill above, the first timer would cut the second action off at 1.0 s.
    actionEnd_ = pf::Tweens::DelayedCall(kActionSeconds, [held] {
                     if (pf::Animator* a = held.get()) a->SetBool("Action", false);
                 }).SetLink(node());
}

glm::quat ColliderCheck::LookRotationLevel(const pf::Node& NODE, const glm::vec3& TARGET) {
    glm::vec3 level = TARGET - NODE.position();
    level.y = 0.0f;
    // Within 0.0001 units on the level there is no usable direction to build a rotation from.
    if (glm::dot(level, level) < 1e-8f) return NODE.localRotation();
    return pf::LookRotation(level);
}
