/*
 * Drifts a weather unit from tile to tile and applies its kind, wind, rain or thunderstorm, to
 * whatever lies below. Update runs a timer, and SetTileDirection then either moves the unit's
 * claim to the next tile or refuses, which turns the unit round. After a move, CheckActionWeather
 * changes the terrain, harms a village or startles an animal, and a unit that acted is weakened a
 * little later. ShiftWeather picks the stronger or weaker kind and SetType swaps the model to
 * match. The shared state is the two-way link between the unit's ColliderCheck and its tile: both
 * sides must agree, or the unit counts as removed.
 */
#include "units/UnitWeather.h"

#include "core/Data.h"
#include "core/Manager.h"
#include "interaction/Effect.h"
#include "interaction/SystemAudio.h"
#include "interaction/SystemCamera.h"
#include "interaction/SystemText.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Rotation.h"
#include "platform/core/Tween.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlVillage.h"
#include "units/Player.h"
#include "units/UnitAnimal.h"
#include "world/CreateMap.h"

namespace {

constexpr float kTurnSeconds = 0.5f;
constexpr float kIntervalMin = 3.0f;
constexpr float kIntervalMax = 5.0f;
// These delays run from the moment the weather acts: the cloud starts down at 1.0 s, is lowest at
// 1.25 s and is back up at 1.5 s, when the strike effects are due. The weakening at 3.0 s comes
// after that because it replaces the model that dips.
constexpr float kDipDelay = 1.0f;
constexpr float kDipSeconds = 0.25f;
constexpr float kStrikeDelay = 1.5f;
constexpr float kWeakenDelay = 3.0f;
constexpr float kVillageDamage = -0.1f;
constexpr float kAdviceDelay = 4.0f;

// DIRECTION turned QUARTERS quarter turns clockwise seen from above; no direction stays none.
EnumMove clockwise(EnumMove direction, int quarters) {
    static constexpr EnumMove kOrder[] = {EnumMove::Up, EnumMove::Right, EnumMove::Down, EnumMove::Left};
    // Indices wrap past the end: Left is 3, so two quarters give 5 % 4 = 1, which is Right. The
    // count must not be negative, as the remainder would then index before the array.
    for (int i = 0; i < 4; ++i)
        if (kOrder[i] == direction) return kOrder[(i + quarters) % 4];
    return EnumMove::Nothing;
}

} // namespace

void UnitWeather::Update() {
    ColliderCheck& check = *ThisColliderCheck;
    // While the avatar holds it, it is being steered, not drifting.
    if (check.bool選択中 || removed(check)) return;
    floatTimeCount += pf::Time::deltaTime();
    if (floatTimeCount <= floatTimeCheck) return;

    // Keeps hold of the tile being left, because SetTileDirection repoints ThisTile and the
    // altitude comparison below needs both.
    Tile& from = *check.ThisTile;
    if (SetTileDirection()) {
        // The tile link is already updated here, so both the move and CheckActionWeather work on
        // the tile just entered. Weather that acts there does not also grow from the climb.
        check.Move強制移動(false);
        // Air pushed up onto higher land gathers strength.
        if (!CheckActionWeather() && check.ThisTile->intAltitude > from.intAltitude) ShiftWeather("UP");
    } else {
        // A refused step can mean that this unit was taken off its tile in a clash of storms. The
        // test goes through the member reference again instead of the local one, and a removed
        // unit must not start a turn.
        if (removed()) return;
        Turn();
    }
    // Reached after a move and after a turn alike, so a blocked unit also waits a fresh 3 to 5
    // seconds before it tries its new direction.
    floatTimeCount = 0.0f;
    floatTimeCheck = pf::Random::Range(kIntervalMin, kIntervalMax);
}

// Tries to claim the neighbour in the current direction. False means the unit has not moved: there
// is no neighbour, it is sea or another continent, or two storms met.
bool UnitWeather::SetTileDirection() {
    ColliderCheck& check = *ThisColliderCheck;
    Tile& here = *check.ThisTile;
    Tile* next = here.TileDirection(check.SlotEnumMoveDirection);
    if (!next) return false;
    // Tested before the continent numbers so that a sea tile strengthens the weather whatever
    // continent number it carries.
    if (next->SlotEnumClimate == EnumClimate::Ocean) {
        // The sea feeds the weather before it turns back from the coast.
        ShiftWeather("UP");
        return false;
    }
    if (next->NoContinent != here.NoContinent) return false;
    if (ColliderCheck* other = next->SlotObjectWeather.get()) {
        const UnitWeather* met = other->ThisUnitWeather.get();
        if (SlotEnumWeather == EnumWeather::ThunderStorm && met &&
            met->SlotEnumWeather == EnumWeather::ThunderStorm) {
            // Two storms spend themselves on the land between them.
            next->ChangeAltitude();
            here.RemoveUnitWeather();
            return false;
        }
        // Absorbing another unit feeds every cloud of the continent, this one included.
        next->RemoveUnitWeather();
        Manager->WeatherContinentAll(here.NoContinent, "UP");
    }
    // The old tile must let go and the new tile and ThisTile must point at each other. If one of
    // these were left out, removed() would report this unit as gone or the old tile would still
    // look occupied.
    here.SlotObjectWeather = nullptr;
    here.ContentsChanged();
    check.ThisTile = *next;
    next->SlotObjectWeather = check;
    next->ContentsChanged();
    return true;
}

// The stored direction changes at once while the visible turn takes half a second, so a decision
// made meanwhile already uses the new heading. The angles are absolute, so repeated turns do not
// add up errors. With no direction the value is stored but the model keeps its facing.
void UnitWeather::ChangeDirection(EnumMove ENUM対象) {
    ColliderCheck& check = *ThisColliderCheck;
    check.SlotEnumMoveDirection = ENUM対象;
    float facing = 0.0f;
    switch (ENUM対象) {
    case EnumMove::Up:
        facing = 0.0f;
        break;
    case EnumMove::Right:
        facing = 90.0f;
        break;
    case EnumMove::Down:
        facing = 180.0f;
        break;
    case EnumMove::Left:
        facing = 270.0f;
        break;
    default:
        return;
    }
    pf::Tweens::LocalRotateEuler(*check.ThisTransform, {0.0f, facing, 0.0f}, kTurnSeconds)
        .SetEase(pf::Ease::InOutCubic);
}

// Reverses the heading, for example Up to Down. A unit without a direction is left as it is.
void UnitWeather::Turn() {
    if (const EnumMove back = clockwise(ThisColliderCheck->SlotEnumMoveDirection, 2);
        back != EnumMove::Nothing)
        ChangeDirection(back);
}

void UnitWeather::Rotation() {
    if (const EnumMove next = clockwise(ThisColliderCheck->SlotEnumMoveDirection, 1);
        next != EnumMove::Nothing)
        ChangeDirection(next);
}

void UnitWeather::SetType(EnumWeather ENUM) {
    // The old model goes first because the slot is overwritten below; otherwise two clouds would
    // hang under the same transform.
    if (SlotTransformWeather) pf::Destroy(*SlotTransformWeather);
    const ::CreateMap& map = *Manager->CreateMap;
    const pf::Ref<pf::Node>* original = nullptr;
    switch (ENUM) {
    case EnumWeather::Wind:
        original = &map.TransformWeatherWind;
        break;
    case EnumWeather::Rain:
        original = &map.TransformWeatherRain;
        break;
    case EnumWeather::ThunderStorm:
        original = &map.TransformWeatherThunderStorm;
        break;
    default:
        return;
    }
    if (!*original) return;
    // The copy becomes a child of the unit, so zero position and rotation and unit scale place it
    // exactly on the unit and let it follow its moves and turns.
    pf::Node& cloud = pf::Instantiate(**original, ThisColliderCheck->ThisTransform.get());
    cloud.SetLocalPosition({0.0f, 0.0f, 0.0f});
    cloud.SetLocalScale({1.0f, 1.0f, 1.0f});
    cloud.SetLocalRotation(pf::Euler(0.0f, 0.0f, 0.0f));
    cloud.SetName(std::string(pf::EnumName(ENUM)));
    SlotTransformWeather = cloud;
    SlotEnumWeather = ENUM;
}

// Moves the kind one step for "UP" or "DOWN"; other words change nothing. In a cold climate rain
// is skipped both ways, so wind becomes storm and storm falls back to wind. The climate is that of
// the tile the unit is on at the time of the call.
void UnitWeather::ShiftWeather(const std::string& CASE) {
    const EnumClimate climate = ThisColliderCheck->ThisTile->SlotEnumClimate;
    EnumWeather next = SlotEnumWeather;
    bool shown = false;
    if (CASE == "UP") {
        // Cold air turns wind straight into storm; dry air never lets rain grow.
        if (SlotEnumWeather == EnumWeather::Wind) {
            next = climate == EnumClimate::Cold ? EnumWeather::ThunderStorm : EnumWeather::Rain;
            shown = true;
        } else if (SlotEnumWeather == EnumWeather::Rain && climate != EnumClimate::Desert) {
            next = EnumWeather::ThunderStorm;
            shown = true;
        }
    } else if (CASE == "DOWN") {
        if (SlotEnumWeather == EnumWeather::ThunderStorm)
            next = climate == EnumClimate::Cold ? EnumWeather::Wind : EnumWeather::Rain;
        else if (SlotEnumWeather == EnumWeather::Rain)
            next = EnumWeather::Wind;
    }
    // A storm told to grow, wind told to weaken and rain told to grow in a desert end here, which
    // avoids rebuilding an identical model.
    if (next == SlotEnumWeather) return;
    SetType(next);
    ::Manager& manager = *Manager;
    // Runs after SetType so that the effect appears at the new model. Weakening stays without an
    // effect.
    if (shown && manager.Effect && SlotTransformWeather)
        manager.Effect->SetEffect(SlotTransformWeather->position(), manager.Effect->TransformEffectWeather,
                                  0.0f);
}

// Applies the weather to its tile and returns whether anything happened. The order sets the
// priority: clearing terrain this weather destroys, then a village, then a change of terrain, and
// an animal is startled only if none of those applied.
bool UnitWeather::CheckActionWeather() {
    ::Manager& manager = *Manager;
    const ::Data& data = *manager.Data;
    Tile& tile = *ThisColliderCheck->ThisTile;
    ColliderCheck* terrain = tile.SlotObjectTerrain.get();
    ColliderCheck* animal = tile.SlotObjectAnimal.get();
    const EnumTerrain tk = terrain ? terrain->ThisEnumTerrain : EnumTerrain::Nothing;
    UnitAnimal* beast = animal ? animal->ThisUnitAnimal.get() : nullptr;
    const EnumAnimal ak = beast ? beast->SlotEnumAnimal : EnumAnimal::Nothing;
    const EnumWeather w = SlotEnumWeather;

    if (data.ArrayTerrainWeather初期化[pf::EnumIndex(tk)] == w) {
        tile.RemoveTerrain();
    } else if (tk == EnumTerrain::Village) {
        damageVillage(tile, *terrain);
    } else {
        // The first row this weather turns the present terrain (and animal) into, where that row may grow.
        size_t found = data.ArrayTerrainEnum.size();
        // The array size stands for "not found", and the loop stops once found differs from it, so
        // earlier rows win. A row whose required animal is Nothing matches with or without an
        // animal on the tile.
        for (size_t i = 0; i < data.ArrayTerrainEnum.size() && found == data.ArrayTerrainEnum.size(); ++i) {
            const EnumAnimal needs = data.ArrayTerrainWeatherChange元Animal[i];
            if (data.ArrayTerrainWeatherChange条件[i] == w && data.ArrayTerrainWeatherChange元[i] == tk &&
                (needs == EnumAnimal::Nothing || needs == ak) &&
                tile.CheckTerrain出現条件基本(static_cast<int>(i)))
                found = i;
        }
        if (found < data.ArrayTerrainEnum.size()) {
            // The present terrain is cleared before its successor is put on the same tile.
            tile.RemoveTerrain();
            manager.CreateMap->PutObject(tile, pf::EnumName(data.ArrayTerrainEnum[found]));
        } else if (beast) {
            static constexpr EnumMove kStartle[] = {EnumMove::Up, EnumMove::Down, EnumMove::Left,
                                                    EnumMove::Right};
            animal->SlotEnumMoveDirection = kStartle[pf::Random::Range(0, 4)];
            beast->MoveToTileDirection(0.0f);
        } else {
            return false;
        }
    }

    if (SlotTransformWeather)
        pf::Tweens::MoveLocalY(*SlotTransformWeather, -1.0f, kDipSeconds)
            .SetDelay(kDipDelay)
            .SetEase(pf::Ease::Linear)
            .SetLoops(2, pf::LoopType::Yoyo);
    if (w == EnumWeather::ThunderStorm && manager.Effect && tile.ThisTransform)
        manager.Effect->SetEffect(tile.ThisTransform->position(), manager.Effect->TransformEffectThunder,
                                  kStrikeDelay);
    // Weather spends itself by acting.
    pf::Ref<UnitWeather> self = this;
    // The unit may be gone when the delay ends, so the callback holds a reference it can test
    // instead of a bare this.
    pf::Tweens::DelayedCall(kWeakenDelay, [self] {
        if (UnitWeather* weather = self.get()) weather->ShiftWeather("DOWN");
    }).SetUpdate(true);
    return true;
}

bool UnitWeather::removed() const {
    const ColliderCheck* check = ThisColliderCheck.get();
    return !check || removed(*check);
}

// A unit is in play while its tile's weather slot points back at it. Having no tile, or a tile
// that now holds other weather, counts as removed.
bool UnitWeather::removed(const ColliderCheck& check) {
    const Tile* tile = check.ThisTile.get();
    return !tile || tile->SlotObjectWeather.get() != &check;
}

void UnitWeather::damageVillage(Tile& TILE, ColliderCheck& VILLAGE) {
    ::Manager& manager = *Manager;
    if (ControlVillage* village = VILLAGE.ThisControlVillage.get()) village->Change成長値(kVillageDamage);
    if (manager.Effect && VILLAGE.ThisTransform)
        manager.Effect->SetEffect(VILLAGE.ThisTransform->position(),
                                  manager.Effect->TransformEffectVillageDamage, kStrikeDelay);
    const ::Player& player = *manager.Player;
    // The village has already been hurt at this point. Sound, camera shake and advice follow only
    // if the player stands on the same continent; a player on no tile gets none of them.
    if (!player.SlotTileEnter || player.SlotTileEnter->NoContinent != TILE.NoContinent) return;
    if (manager.SystemAudio)
        manager.SystemAudio->PlaySE(manager.SystemAudio->ClipVillageDamage, kStrikeDelay);
    if (manager.SystemCamera && manager.SystemCamera->TransformAxis)
        pf::Tweens::Scale(*manager.SystemCamera->TransformAxis, 0.7f, 0.05f)
            .SetDelay(kStrikeDelay)
            .SetLoops(2, pf::LoopType::Yoyo);
    if (manager.SystemText && manager.SystemText->TextVillageText)
        manager.SystemText->SetDis("天候によるダメージ！\n軌道を変えましょう",
                                   *manager.SystemText->TextVillageText, kAdviceDelay, EnumButton::Nothing);
}
