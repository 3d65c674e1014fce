/*
 * Decides what may stand on one cell of the map and what happens when the avatar, a person or
 * weather enters it. Entries arrive through OnTriggerEnter, which sends them by node name to the
 * avatar or people handler; these accept the walker by storing the tile in its SlotTileEnter, or
 * turn it back with a forced move. While such a move is running, further entries are ignored. The
 * CheckPut tests only answer whether something could be placed, and an arriving person acts on the
 * answer. Removing contents empties the slot first and then calls ContentsChanged, so whatever
 * reacts sees the tile already cleared.
 */
#include "tiles/Tile.h"

#include "core/Data.h"
#include "core/Manager.h"
#include "interaction/Effect.h"
#include "interaction/SystemAudio.h"
#include "interaction/SystemButton.h"
#include "interaction/SystemCamera.h"
#include "interaction/SystemText.h"
#include "interaction/UiFollow.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Rotation.h"
#include "platform/core/Tween.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "units/ColliderCheck.h"
#include "units/Player.h"
#include "units/UnitAnimal.h"
#include "units/UnitPeople.h"
#include "units/UnitWeather.h"
#include "world/CreateMap.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace {

// How long a dead animal's body stays before its root node is destroyed.
constexpr float kDeathSeconds = 3.0f;
constexpr float kTurnSeconds = 0.25f;
// Migrants stay hidden longer on a drift than the avatar, which uses 0.75.
constexpr float kDriftHideSeconds = 1.75f;

// The animal row whose kind arises from TERRAIN, or the table's size when none does.
size_t arisingRow(const Data& data, EnumTerrain terrain) {
    // If several rows name the same terrain, the first wins. The row number doubles as the
    // EnumAnimal value when an animal is placed, so the table has to keep the order of that enum.
    const std::vector<EnumTerrain>& arises = data.ArrayAnimalTerrain出現;
    return static_cast<size_t>(std::find(arises.begin(), arises.end(), terrain) - arises.begin());
}

// The destination a migrant's marker names, or none when its label is no decimal number.
std::optional<int> destinationOf(const UiFollow& marker) {
    if (!marker.ThisText) return std::nullopt;
    const std::string& text = marker.ThisText->text;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole label must be a number: "12" gives 12, while "12a" stops early and an empty label
    // does not parse, so both give none.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

bool listedOn(const CreateMap& map, int continent, UnitPeople& people) {
    // The continent number is used as an index without a check, so it must be one the map has a
    // list for.
    const std::vector<pf::Ref<UnitPeople>>& list =
        map.ListListPeopleContinent[static_cast<size_t>(continent)];
    return std::find(list.begin(), list.end(), pf::Ref<UnitPeople>(people)) != list.end();
}

// An empty list gives false. The entries are used without a null test, so the caller must pass
// real tiles.
bool anyOcean(const std::vector<Tile*>& tiles) {
    for (const Tile* t : tiles)
        if (t->SlotEnumClimate == EnumClimate::Ocean) return true;
    return false;
}

} // namespace

void Tile::RemoveTerrain() {
    ColliderCheck* terrain = SlotObjectTerrain.get();
    if (!terrain) return;
    ::Manager& manager = *Manager;
    // A village is also recorded per continent, so that record has to be cleared along with the
    // node.
    if (terrain->ThisEnumTerrain == EnumTerrain::Village) {
        ::Data& data = *manager.Data;
        data.ArrayVillage[static_cast<size_t>(NoContinent)] = nullptr;
        // Only 1 turns into 2; any other value is left as it is.
        int& flag = data.ArrayVillageFlag[static_cast<size_t>(NoContinent)];
        // A settled continent that loses its village is no longer settled, but remembers it was.
        if (flag == 1) flag = 2;
        const ::Player& player = *manager.Player;
        // The village box concerns the continent the avatar stands on, so losing a village
        // elsewhere does not touch it. The village entry is already cleared when the box is
        // checked.
        if (player.SlotTileEnter && player.SlotTileEnter->NoContinent == NoContinent)
            manager.CheckShowVillageBox();
    }
    if (terrain->ThisTransform) pf::Destroy(*terrain->ThisTransform);
    SlotObjectTerrain = nullptr;
    ContentsChanged();
    ::CreateMap& map = *manager.CreateMap;
    // Recolouring comes last, after the slot is emptied, so the colours are worked out for bare
    // ground.
    map.AroundChangeColorVertices(*this, map.ColorAltitude(*this));
}

void Tile::RemoveUnitAnimal() {
    ColliderCheck* animal = SlotObjectAnimal.get();
    if (!animal) return;
    UnitAnimal* unit = animal->ThisUnitAnimal.get();
    // The animator and the unit are optional; without them the body simply stays still until it is
    // destroyed.
    if (unit && unit->ThisAnimator) unit->ThisAnimator->SetBool("Death", true);
    // Only the body lingers for the death animation: the animal stops taking
    // turns and being touched now, not when its node finally goes.
    if (unit) unit->enabled = false;
    animal->enabled = false;
    if (animal->ThisTransform) pf::Destroy(*animal->ThisTransform, kDeathSeconds);
    // The node with the touch range goes without the delay, while the root with the model waits
    // for kDeathSeconds above.
    pf::Destroy(animal->node());
    // Emptying the slot now lets the tile take a new animal while the old body is still lying
    // there.
    SlotObjectAnimal = nullptr;
    ContentsChanged();
}

void Tile::RemoveUnitWeather() {
    ColliderCheck* weather = SlotObjectWeather.get();
    if (!weather) return;
    if (weather->ThisTransform) pf::Destroy(*weather->ThisTransform);
    SlotObjectWeather = nullptr;
    ContentsChanged();
}

// Up and Down move along Z, Right and Left along X. The result is null for any other direction and
// beyond the edge of the map, so callers must test it.
Tile* Tile::TileDirection(EnumMove ENUM) {
    int x = int座標X;
    int z = int座標Z;
    switch (ENUM) {
    case EnumMove::Up:
        ++z;
        break;
    case EnumMove::Down:
        --z;
        break;
    case EnumMove::Right:
        ++x;
        break;
    case EnumMove::Left:
        --x;
        break;
    default:
        return nullptr;
    }
    const ::CreateMap& map = *Manager->CreateMap;
    // Valid coordinates run from 0 to intWorldSize - 1: on a 32-tile map, going Up from z = 31
    // gives 32 and so null.
    if (x < 0 || z < 0 || x >= map.intWorldSize || z >= map.intWorldSize) return nullptr;
    return map.ArrayTileAll[static_cast<size_t>(x)][static_cast<size_t>(z)].get();
}

// Both altitude limits are inclusive. Within them an animal can live on any terrain marked as
// habitable in general, or on the one its own kind arises from. Bare ground never qualifies.
bool Tile::CheckInhabitAnimal(EnumAnimal ENUM対象) {
    const ColliderCheck* terrain = SlotObjectTerrain.get();
    if (!terrain) return false;
    const ::Data& data = *Manager->Data;
    const size_t a = pf::EnumIndex(ENUM対象);
    if (intAltitude < data.ArrayAnimalAltitude下限[a] || intAltitude > data.ArrayAnimalAltitude上限[a])
        return false;
    const EnumTerrain kind = terrain->ThisEnumTerrain;
    return data.ArrayTerrainAnimalInhabit[pf::EnumIndex(kind)] || kind == data.ArrayAnimalTerrain出現[a];
}

// Looks for the shore opposite this tile. The direction is taken from this tile towards TILEOCEAN,
// and the scan starts at TILEOCEAN itself and returns the first tile that is not ocean. It gives
// null when both are the same tile or when the map ends before land is found.
Tile* Tile::CheckTileOverOcean(Tile& TILEOCEAN) {
    // The X axis decides first, so a diagonal step scans along X.
    int dx = 0;
    int dz = 0;
    // From (5, 5) with the ocean tile at (6, 6), dx is 1 and dz stays 0, so the scan visits (6,
    // 6), (7, 6), (8, 6) and so on.
    if (TILEOCEAN.int座標X > int座標X)
        dx = 1;
    else if (TILEOCEAN.int座標X < int座標X)
        dx = -1;
    else if (TILEOCEAN.int座標Z > int座標Z)
        dz = 1;
    else if (TILEOCEAN.int座標Z < int座標Z)
        dz = -1;
    else
        return nullptr;

    const ::CreateMap& map = *Manager->CreateMap;
    // Row and column 0 are never land worth landing on, so the scan stops before them.
    for (int x = TILEOCEAN.int座標X, z = TILEOCEAN.int座標Z;
         x >= 1 && z >= 1 && x < map.intWorldSize && z < map.intWorldSize; x += dx, z += dz) {
        Tile* tile = map.ArrayTileAll[static_cast<size_t>(x)][static_cast<size_t>(z)].get();
        if (tile && tile->SlotEnumClimate != EnumClimate::Ocean) return tile;
    }
    return nullptr;
}

// Places the named object here on behalf of an actor, then pushes the actor with a forced move and
// turns it to face the tile. The marker and the confirm button are put away as well, since the
// tile's state has just changed.
ColliderCheck* Tile::PutObjectInTile(const std::string& NAME, ColliderCheck& OBJECT実行者) {
    ::Manager& manager = *Manager;
    ColliderCheck* obj = manager.CreateMap->PutObject(*this, NAME);
    OBJECT実行者.Move強制移動(true);
    if (pf::Node* actor = OBJECT実行者.ThisTransform.get(); actor && ThisTransform) {
        pf::Tweens::LocalRotate(*actor, ColliderCheck::LookRotationLevel(*actor, ThisTransform->position()),
                                kTurnSeconds);
    }
    manager.HideMarkerWorld();
    if (manager.ButtonCheck) manager.ButtonCheck->node().SetActive(false);
    return obj;
}

// Weather needs a tile free of both weather and terrain, no weather on an adjacent tile and at
// least one ocean tile beside it.
bool Tile::CheckPutWeather() {
    if (SlotObjectWeather || SlotObjectTerrain) return false;
    const std::vector<Tile*> around = Manager->ListTile隣接(*this);
    for (const Tile* t : around)
        if (t->SlotObjectWeather) return false;
    return anyOcean(around);
}

bool Tile::CheckPutAnimal() {
    if (SlotObjectAnimal) return false;
    const ColliderCheck* terrain = SlotObjectTerrain.get();
    if (!terrain) return false;
    const ::Data& data = *Manager->Data;
    const size_t r = arisingRow(data, terrain->ThisEnumTerrain);
    // Row 0 is not a kind that can arise, and the table's size means that no row matched. This
    // test has to precede the altitude lookups, which would otherwise read past the end.
    if (r == 0 || r == data.ArrayAnimalTerrain出現.size()) return false;
    if (intAltitude < data.ArrayAnimalAltitude下限[r] || intAltitude > data.ArrayAnimalAltitude上限[r])
        return false;
    if (data.ArrayAnimalEnum[r] == EnumAnimal::Nothing) return false;
    // Adjacent animals block the tile, which keeps new ones from appearing right beside others.
    for (const Tile* t : Manager->ListTile隣接(*this))
        if (t->SlotObjectAnimal) return false;
    return true;
}

// People can be put down only on continent 1, only while no one is listed there, not on a village,
// and not while the player has a unit selected.
bool Tile::CheckPutPeple() {
    const ::Manager& manager = *Manager;
    if (!manager.CreateMap->ListListPeopleContinent[static_cast<size_t>(NoContinent)].empty()) return false;
    if (NoContinent != 1) return false;
    if (SlotObjectTerrain && SlotObjectTerrain->ThisEnumTerrain == EnumTerrain::Village) return false;
    return !manager.Player->SlotColliderTarget;
}

// Desert terrain bars people alone; for any other kind of unit the answer is false. It is the
// placed terrain that counts, not the climate.
bool Tile::CheckTile侵入不可(ColliderCheck& OBJECT) {
    return OBJECT.ThisUnitPeople && SlotObjectTerrain &&
           SlotObjectTerrain->ThisEnumTerrain == EnumTerrain::Desert;
}

bool Tile::CheckTerrain出現条件基本(int INDEX) {
    const ::Data& data = *Manager->Data;
    // The index picks one row across all three condition tables and is not checked, so the caller
    // must keep it in range.
    const size_t i = static_cast<size_t>(INDEX);
    if (intAltitude < data.ArrayTerrainAltitude下限[i] || intAltitude > data.ArrayTerrainAltitude上限[i])
        return false;
    // Ocean in the condition column stands for any climate.
    const EnumClimate condition = data.ArrayTerrainClimate条件[i];
    return condition == EnumClimate::Ocean || condition == SlotEnumClimate;
}

void Tile::CheckClimate() {
    ::Manager& manager = *Manager;
    if (SlotEnumClimate == EnumClimate::Cold) {
        // The roll decides whether this cold tile gets its terrain object, so not every tile of
        // the climate is covered.
        if (pf::Random::Range(0, 2) == 0) manager.CreateMap->PutObject(*this, "Cold");
    } else if (SlotEnumClimate == EnumClimate::Desert && intAltitude == 1) {
        // Desert needs altitude 1 and no ocean next to it. The neighbours are gathered only when
        // the roll succeeds.
        if (pf::Random::Range(0, 2) == 0 && !anyOcean(manager.ListTile隣接(*this)))
            manager.CreateMap->PutObject(*this, "Desert");
    }
}

void Tile::ChangeAltitude() {
    // Everything on the tile is removed before the height changes, so no terrain, weather or
    // animal is left standing at the old level.
    RemoveTerrain();
    RemoveUnitWeather();
    RemoveUnitAnimal();
    // Altitudes 1 and 3 both go to 2, while others move one step up or down at random: 2 becomes 1
    // or 3, and 0 becomes 1 or -1.
    if (intAltitude == 1 || intAltitude == 3)
        intAltitude = 2;
    else
        intAltitude += pf::Random::Range(0, 2) == 0 ? 1 : -1;
    // At the edge of the reach the step goes back inward.
    if (intAltitude > kAltitudeReach) intAltitude = kAltitudeReach - 1;
    // The lower edge mirrors the upper: a step below -kAltitudeReach ends one level above that
    // limit, so the altitude does change even at the edge.
    if (intAltitude < -kAltitudeReach) intAltitude = -kAltitudeReach + 1;

    ::Manager& manager = *Manager;
    manager.CreateMap->ChangeMeshAltitude(*this);
    // Must follow the altitude change, because the desert rule reads the new height.
    CheckClimate();

    ::Player& player = *manager.Player;
    // From here on it is only effects and the avatar's own position, which matter just when the
    // avatar is on the same continent.
    if (!player.SlotTileEnter || player.SlotTileEnter->NoContinent != NoContinent) return;
    if (ThisTransform && manager.Effect)
        manager.Effect->SetEffect(ThisTransform->position(), manager.Effect->TransformEffectVillageDamage,
                                  0.0f);
    if (manager.SystemAudio) manager.SystemAudio->PlaySE(manager.SystemAudio->ClipVillageDamage, 0.0f);
    // Two loops in yoyo mode shrink the axis and bring it back, so the shake leaves the scale as
    // it was.
    if (manager.SystemCamera && manager.SystemCamera->TransformAxis)
        pf::Tweens::Scale(*manager.SystemCamera->TransformAxis, 0.7f, 0.05f).SetLoops(2, pf::LoopType::Yoyo);
    // An avatar standing on this very tile is set to the tile's position again after the mesh has
    // changed.
    if (player.SlotTileEnter.get() == this && player.ThisTransform && ThisTransform)
        player.ThisTransform->SetPosition(ThisTransform->position());
}

void Tile::OnTriggerEnter(pf::Collider& other) {
    // Dispatch depends on the exact names given to the unit roots when the scene is built;
    // renaming a root, or a clone of one, would silence its entries.
    const std::string& name = other.node().name();
    if (name == "UnitPlayer") enterAvatar();
    if (name == "People") {
        if (UnitPeople* people = other.node().Get<UnitPeople>()) enterPeople(*people);
    }
    // Desert air dries a weather unit out by one step, however it got here.
    if (name == "Weather" && SlotObjectTerrain && SlotObjectTerrain->ThisEnumTerrain == EnumTerrain::Desert)
        if (UnitWeather* weather = other.node().Get<UnitWeather>()) weather->ShiftWeather("DOWN");
}

void Tile::enterAvatar() {
    ::Manager& manager = *Manager;
    ::Player& player = *manager.Player;
    // The avatar's ColliderCheck holds the forced move, which is tested before anything else so
    // that a drift cannot start another drift.
    ColliderCheck& avatar = *player.ThisColliderCheck;
    // Tiles crossed while the avatar is being carried do not count.
    if (avatar.Tween強制移動) return;
    SystemButton& confirm = *manager.ButtonCheck;

    if (SlotEnumClimate == EnumClimate::Ocean) {
        // The sea is not walked: the avatar drifts to the far shore, or back when there is none.
        Tile* shore = player.SlotTileEnter ? player.SlotTileEnter->CheckTileOverOcean(*this) : nullptr;
        if (shore) {
            // The shore goes into the slot before the forced move starts, because that move is
            // given no destination of its own. Without a shore the slot keeps the old tile and the
            // avatar goes back.
            player.SetSlotTileEnter(*shore);
            avatar.HideObject(0.0f, 0.75f);
            manager.SystemAudio->PlaySE(manager.SystemAudio->ClipDrift, 0.0f);
        }
        avatar.Move強制移動(false);
        manager.HideMarkerWorld();
        confirm.node().SetActive(false);
        return;
    }
    // While a unit is selected the avatar keeps its tile.
    if (player.SlotColliderTarget) {
        manager.HideMarkerWorld();
        confirm.node().SetActive(false);
        return;
    }
    // Only land entered with no unit selected gets this far and becomes the avatar's tile.
    player.SetSlotTileEnter(*this);
    if (CheckPutPeple()) {
        SetMarkerTile(EnumButton::PutPeple);
        confirm.node().SetActive(true);
    } else {
        manager.HideMarkerWorld();
        confirm.node().SetActive(false);
    }
}

// The order of the tests matters: forced moves first, then migrants with their own rules, then the
// barriers of desert, sea and foreign continent. Only a tile that passes them all becomes the
// person's tile.
void Tile::enterPeople(UnitPeople& U) {
    ColliderCheck& C = *U.ThisColliderCheck;
    // Tiles crossed during a push-back or a drift do not count.
    if (C.Tween強制移動) return;
    ::Manager& manager = *Manager;
    if (U.ThisEnumRole == EnumRole::Outcast) {
        enterMigrant(U);
        return;
    }
    if (CheckTile侵入不可(C)) {
        // Dropping the target makes the person give up on the desert instead of walking into it
        // again after being pushed back.
        U.SlotTransform目標 = nullptr;
        C.Move強制移動(false);
        return;
    }
    // The target stays: the sea only bars the way.
    if (SlotEnumClimate == EnumClimate::Ocean) {
        C.Move強制移動(false);
        return;
    }
    // Only migrants ever change continent.
    if (U.SlotTileEnter && U.SlotTileEnter->NoContinent != NoContinent) {
        // The stored tile is still the one on the home continent, which is why it can be compared
        // here; it must not be updated before this test.
        U.SlotTransform目標 = nullptr;
        C.Move強制移動(false);
        return;
    }
    U.SlotTileEnter = *this;
    // The person acts only on reaching its target. Tiles passed on the way, and any tile entered
    // while the player has this person selected, just update its position.
    if (manager.Player->SlotColliderTarget.get() == &C || U.SlotTransform目標 != ThisTransform) return;

    // Cleared before acting, so entering the tile again does not repeat the action.
    U.SlotTransform目標 = nullptr;
    // A true result means the person's own action used up the arrival, and nothing is placed.
    if (U.ActionToTile(*this)) return;
    // At most one of the two tests can hold, since an animal needs terrain and weather needs a
    // tile without it.
    if (CheckPutAnimal()) {
        // The test above has already ruled out row 0 and a missing row, so this lookup gives a
        // usable kind and the terrain slot is filled.
        const size_t r = arisingRow(*manager.Data, SlotObjectTerrain->ThisEnumTerrain);
        PutObjectInTile("Animal", C)->ThisUnitAnimal->SetType(static_cast<EnumAnimal>(r));
    } else if (CheckPutWeather()) {
        PutObjectInTile("Weather", C)->ThisUnitWeather->SetType(EnumWeather::Wind);
    }
}

void Tile::enterMigrant(UnitPeople& U) {
    ColliderCheck& C = *U.ThisColliderCheck;
    ::Manager& manager = *Manager;
    if (SlotEnumClimate == EnumClimate::Ocean) {
        // Carried to the far shore, or back onto its own tile when there is none. It changes
        // continent only when it walks onto land of another one.
        if (Tile* shore = U.SlotTileEnter ? U.SlotTileEnter->CheckTileOverOcean(*this) : nullptr) {
            U.SlotTileEnter = *shore;
            C.HideObject(0.0f, kDriftHideSeconds);
        }
        C.Move強制移動(false);
        return;
    }
    // An unreadable label gives no destination, which equals no continent number. With the label
    // "3", the journey ends on the first land tile of continent 3 that is entered.
    if (UiFollow* marker = U.SlotFollowPop.get();
        marker && U.SlotTileEnter && destinationOf(*marker) == NoContinent) {
        U.ChangeContinent(*this);
        // Leaving the Outcast role sends later entries through the ordinary rules in enterPeople,
        // so the person is then bound to this continent.
        U.ThisEnumRole = EnumRole::Gathering;
        pf::Destroy(marker->node());
        // The slot is emptied with the marker so that nothing goes on using the destroyed node.
        U.SlotFollowPop = nullptr;
        manager.SystemText->SetCelebrate("移住しました");
        manager.SystemAudio->PlaySE(manager.SystemAudio->ClipContinent, 0.0f);
        return;
    }
    // Membership, not the tile: after a drift the tile is already the far shore.
    if (U.SlotTileEnter && !listedOn(*manager.CreateMap, NoContinent, U)) {
        // On a continent along the way the person joins its list but stays an Outcast and keeps
        // its marker, so the journey goes on.
        U.ChangeContinent(*this);
        return;
    }
    U.SlotTileEnter = *this;
}

// Points the world marker and the confirm button at this tile, and needs ThisTransform,
// ButtonCheck and its follower to be set.
void Tile::SetMarkerTile(EnumButton ENUMBUTTON) {
    ::Manager& manager = *Manager;
    manager.SetMarkerWorld(*ThisTransform);
    SystemButton& confirm = *manager.ButtonCheck;
    // The button's name is its mode: a tap performs this action.
    confirm.node().SetName(std::string(pf::EnumName(ENUMBUTTON)));
    UiFollow& marker = *confirm.ThisUiFollow;
    // Other modes get an empty sprite, so the people icon does not linger from an earlier use.
    marker.ThisIcon->sprite = ENUMBUTTON == EnumButton::PutPeple ? manager.IconPeople : pf::Sprite{};
    marker.SlotTransformFollow = OverheadAnchor();
    confirm.node().SetActive(true);
}

// The anchor is made on first use and then reused, so only tiles that have shown a marker carry
// the extra node.
pf::Node& Tile::OverheadAnchor() {
    if (pf::Node* anchor = Pos頭上.get()) return *anchor;
    pf::Node& anchor = node().engine().CreateNode("Pos頭上", &node());
    // The offset is local to the tile, so the anchor follows when the tile's node moves.
    anchor.SetLocalPosition({0.0f, kOverheadHeight, 0.0f});
    Pos頭上 = anchor;
    return anchor;
}
