#pragma once
// One cell of the world grid: where it lies, what the land is like, and the
// three objects that may stand on it (terrain, animal, weather). Every other
// system asks the tile its questions about placing and moving, and the tile
// carries out the changes on its own cell.

#include "core/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <string>

namespace pf {
class Collider;
class Node;
} // namespace pf
class ColliderCheck;
class Manager;
class UnitPeople;

class Tile : public pf::Component {
public:
    int NoContinent = 0;
    EnumClimate SlotEnumClimate = EnumClimate::Ocean;
    int intAltitude = 0;
    int int座標X = 0;
    int int座標Z = 0;
    int intFace = 0;
    pf::Ref<ColliderCheck> SlotObjectAnimal;
    pf::Ref<ColliderCheck> SlotObjectWeather;
    pf::Ref<ColliderCheck> SlotObjectTerrain;
    // Made on first use (only screen markers follow it): a world has tens of
    // thousands of tiles and few ever carry a marker.
    pf::Ref<pf::Node> Pos頭上;
    pf::Ref<pf::Node> ThisTransform;
    pf::Ref<::Manager> Manager;

    void RemoveTerrain();
    // The body stays visible for 3 s with "Death" set; the slot is free at once.
    void RemoveUnitAnimal();
    void RemoveUnitWeather();
    // The edge neighbour in a direction, or null outside the grid or for Nothing.
    Tile* TileDirection(EnumMove ENUM);
    bool CheckInhabitAnimal(EnumAnimal ENUM対象);
    // The first land tile straight beyond TILEOCEAN, seen from this tile, or null.
    Tile* CheckTileOverOcean(Tile& TILEOCEAN);
    ColliderCheck* PutObjectInTile(const std::string& NAME, ColliderCheck& OBJECT実行者);
    bool CheckPutWeather();
    bool CheckPutAnimal();
    bool CheckPutPeple();
    bool CheckTile侵入不可(ColliderCheck& OBJECT);
    bool CheckTerrain出現条件基本(int INDEX);
    void CheckClimate();
    void ChangeAltitude();

    // Something entered the tile's volume: the entering body's node name says what.
    void OnTriggerEnter(pf::Collider& other);
    // Every write of the three slots above calls this, so a watcher over the
    // whole grid (the headless runner's record) looks again only at tiles
    // whose objects came or went since it last looked.
    void ContentsChanged() { ++contentsVersion_; }
    uint32_t contentsVersion() const { return contentsVersion_; }

    // Offers the tile confirm button for ENUMBUTTON on this tile.
    void SetMarkerTile(EnumButton ENUMBUTTON);
    // The overhead anchor, made as a child "Pos頭上" at kOverheadHeight if missing.
    pf::Node& OverheadAnchor();

    static constexpr float kOverheadHeight = 2.2f;
    // The entry volume on the tile's node is the cell's whole column. The
    // ground of a cell climbs to its higher neighbours' height at its edges,
    // so a coast cell is still high land where it begins: a volume only a
    // body tall over the cell's own surface let movers walk or fall out over
    // the sea unseen. 50 units is thirty altitude steps.
    static constexpr float kEntryBelow = 1.0f;
    static constexpr float kEntryAbove = 50.0f;
    // Altitude changes walk a tile up or down one step at a time, never past
    // this many steps from the sea either way (a million paid changes away);
    // a save is held to the same range.
    static constexpr int kAltitudeReach = 1000;

private:
    void enterAvatar();
    void enterPeople(UnitPeople& U);
    void enterMigrant(UnitPeople& U);

    uint32_t contentsVersion_ = 0;
};
