/*
 * Moves animals from tile to tile, lets them change the ground, and removes those that can no
 * longer live where they are. Update does this on a timer, while MoveToTileDirection is the flight
 * a gatherer in UnitPeople triggers. Both claim the new tile through takeTile before the body
 * moves, so no second animal can choose it meanwhile. The link between an animal's ThisTile and
 * that tile's SlotObjectAnimal must hold in both directions, because alive judges by it.
 */
#include "units/UnitAnimal.h"

#include "core/Data.h"
#include "core/Manager.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Rotation.h"
#include "platform/core/Tween.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "world/CreateMap.h"

#include <string>
#include <vector>

namespace {

constexpr float kWaitSpread = 2.0f;
constexpr float kActionDelay = 1.5f;

} // namespace

void UnitAnimal::Update() {
    ColliderCheck& check = *ThisColliderCheck;
    // Held by the avatar, the animal waits to be chased or let go.
    if (check.bool選択中) return;
    // Comes after the check above, so time spent held does not count toward the next decision.
    floatTimeCount += pf::Time::deltaTime();
    if (floatTimeCount <= floatTimeCheck) return;

    // The order sets the priorities: moving comes first, terrain is made only when no neighbour
    // fits, and removal needs both to fail on a tile the animal cannot inhabit. On a tile it can
    // inhabit it just waits for the next turn.
    if (SetTile移動先()) {
        check.Move強制移動(false);
    } else if (!CheckActionAnimal() && !check.ThisTile->CheckInhabitAnimal(SlotEnumAnimal)) {
        check.ThisTile->RemoveUnitAnimal();
    }
    floatTimeCount = 0.0f;
    // Drawn anew each time, which keeps animals from acting in step: a floatWait of 10 gives
    // between 10 and 12 seconds.
    floatTimeCheck = pf::Random::Range(Manager->floatWait, Manager->floatWait + kWaitSpread);
}

bool UnitAnimal::SetTile移動先() {
    Tile& here = *ThisColliderCheck->ThisTile;
    std::vector<Tile*> candidates;
    // Any land will do, whichever continent it belongs to.
    for (Tile* t : Manager->ListTile隣接(here))
        if (t->SlotEnumClimate != EnumClimate::Ocean && !t->SlotObjectAnimal &&
            t->CheckInhabitAnimal(SlotEnumAnimal))
            candidates.push_back(t);
    // Must precede the draw, since an empty list has no valid index.
    if (candidates.empty()) return false;
    takeTile(*candidates[static_cast<size_t>(pf::Random::Range(0, static_cast<int>(candidates.size())))]);
    return true;
}

bool UnitAnimal::MoveToTileDirection(float FLOAT遅延) {
    // Uses the direction already stored, so the caller has to turn the animal first, as the
    // gatherer does with LookDirection. A false result lets a gatherer with a spear make the kill.
    Tile* next = ThisColliderCheck->ThisTile->TileDirection(ThisColliderCheck->SlotEnumMoveDirection);
    // A fleeing animal does not ask whether it can live there: it may die on its next turn.
    if (!next || next->SlotEnumClimate == EnumClimate::Ocean || next->SlotObjectAnimal) return false;
    takeTile(*next);
    pf::Ref<UnitAnimal> self = this;
    pf::Tweens::DelayedCall(FLOAT遅延, [self] {
        // Hunted or swallowed by the land while it waited to run.
        UnitAnimal* animal = self.get();
        // The object can outlast its removal from the tile, so a filled reference alone does not
        // prove the animal is still in play.
        if (!animal || !animal->alive()) return;
        animal->ThisColliderCheck->Move強制移動(false);
        animal->CheckActionAnimal();
    }).SetUpdate(true);
    return true;
}

bool UnitAnimal::CheckActionAnimal() {
    Tile& here = *ThisColliderCheck->ThisTile;
    // Existing terrain is never replaced, a village included.
    if (here.SlotObjectTerrain) return false;
    const ::Manager& manager = *Manager;
    const ::Data& data = *manager.Data;
    const EnumTerrain kind = data.ArrayAnimalTerrain変化[pf::EnumIndex(SlotEnumAnimal)];
    // An altitude equal to the ceiling passes: with a ceiling of 3, ground at 3 is changed and
    // ground at 4 is not.
    if (kind == EnumTerrain::Nothing) return false;
    // Only the ceiling counts: animals carry their ground into any climate.
    if (here.intAltitude > data.ArrayTerrainAltitude上限[pf::EnumIndex(kind)]) return false;
    manager.CreateMap->PutObject(here, pf::EnumName(kind));
    pf::Ref<ColliderCheck> check = ThisColliderCheck;
    pf::Tweens::DelayedCall(kActionDelay, [check] {
        if (ColliderCheck* c = check.get()) c->SetAction(true);
    }).SetUpdate(true);
    return true;
}

void UnitAnimal::takeTile(Tile& TILE) {
    ColliderCheck& check = *ThisColliderCheck;
    // The old tile must be released before ThisTile is reassigned; afterwards the same line would
    // clear the new tile. TILE has to be free, which both callers test, as its slot is
    // overwritten.
    check.ThisTile->SlotObjectAnimal = nullptr;
    check.ThisTile->ContentsChanged();
    check.ThisTile = TILE;
    TILE.SlotObjectAnimal = check;
    TILE.ContentsChanged();
}

bool UnitAnimal::alive() const {
    const ColliderCheck* check = ThisColliderCheck.get();
    // Compares identity, so a tile that has since been taken by another animal also counts as
    // having let this one go.
    return check && check->ThisTile && check->ThisTile->SlotObjectAnimal.get() == check;
}

void UnitAnimal::SetType(EnumAnimal ENUM) {
    if (SlotTransformAnimal) pf::Destroy(*SlotTransformAnimal);
    const ::CreateMap& map = *Manager->CreateMap;
    const pf::Ref<pf::Animator>* original = nullptr;
    // The size for every kind except the bison, which sets its own below.
    float scale = 0.75f;
    switch (ENUM) {
    case EnumAnimal::Bison:
        original = &map.AnimatorAnimalBison;
        scale = 1.0f;
        break;
    case EnumAnimal::Camel:
        original = &map.AnimatorAnimalCamel;
        break;
    case EnumAnimal::Bear:
        original = &map.AnimatorAnimalBear;
        break;
    case EnumAnimal::Deer:
        original = &map.AnimatorAnimalDeer;
        break;
    case EnumAnimal::Mammoth:
        original = &map.AnimatorAnimalMammoth;
        break;
    default:
        return;
    }
    if (!*original) return;
    pf::Node& model = pf::Instantiate((*original)->node(), ThisColliderCheck->ThisTransform.get());
    model.SetLocalPosition({0.0f, 0.0f, 0.0f});
    model.SetLocalScale(glm::vec3(scale));
    model.SetLocalRotation(pf::Euler(0.0f, 0.0f, 0.0f));
    model.SetName(std::string(pf::EnumName(ENUM)));
    SlotTransformAnimal = model;
    SlotEnumAnimal = ENUM;
    // The outline and hiding follow the model in view.
    ThisColliderCheck->TransformObject = model;
    // Taken from the clone, not from the template in the map, so that animating this animal leaves
    // the template alone.
    ThisAnimator = model.Get<pf::Animator>();
}
