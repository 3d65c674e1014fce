#pragma once
// A weather unit: wind, rain or thunderstorm drifting over a continent one
// tile at a time, acting on the terrain it enters.

#include "core/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>

namespace pf {
class Node;
class Rigidbody;
} // namespace pf
class ColliderCheck;
class Manager;
class Tile;

class UnitWeather : public pf::Component {
public:
    float floatTimeCount = 0.0f;
    float floatTimeCheck = 0.0f;
    pf::Ref<pf::Node> SlotTransformWeather;
    EnumWeather SlotEnumWeather = EnumWeather::Nothing;
    pf::Ref<::ColliderCheck> ThisColliderCheck;
    pf::Ref<pf::Rigidbody> ThisRigidbody;
    pf::Ref<::Manager> Manager;

    // The drift timer: at each expiry the unit moves on and acts, or stays and
    // turns back.
    void Update();

    // Takes the next tile along the drift direction; true when it did. A
    // coast, a continent's edge or a storm meeting a storm stops it.
    bool SetTileDirection();
    // Sets the drift direction and turns the cloud to face it.
    void ChangeDirection(EnumMove ENUM対象);
    // Reverses the drift direction.
    void Turn();
    // A quarter turn clockwise seen from above.
    void Rotation();
    // Replaces the cloud with a clone of the kind's template.
    void SetType(EnumWeather ENUM);
    // One step of strength, "UP" or "DOWN"; any other word does nothing.
    void ShiftWeather(const std::string& CASE);
    // Clears or transforms the terrain it has just entered, damages a village
    // or startles an animal; true when it acted.
    bool CheckActionWeather();

private:
    // Its tile let go of it: swallowed by another unit or by the land.
    bool removed() const;
    // The same, asked of its check already at hand: every cloud asks it every frame.
    static bool removed(const ColliderCheck& check);
    void damageVillage(Tile& TILE, ColliderCheck& VILLAGE);
};
