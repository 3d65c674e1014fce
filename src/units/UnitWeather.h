#pragma once
// A weather unit: wind, rain or thunderstorm drifting over a continent one
// tile at a time, acting on the terrain it enters.

#include "core/Enums.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>

namespace pf {
class Node;
class Rigidbody;
} // namespace pf
class ColliderCheck;
class Manager;

class UnitWeather : public pf::Component {
public:
    float floatTimeCount = 0.0f;
    float floatTimeCheck = 0.0f;
    pf::Ref<pf::Node> SlotTransformWeather;
    EnumWeather SlotEnumWeather = EnumWeather::Nothing;
    pf::Ref<::ColliderCheck> ThisColliderCheck;
    pf::Ref<pf::Rigidbody> ThisRigidbody;
    pf::Ref<::Manager> Manager;

    // FIXME: the drift timer (Update), SetTileDirection, ChangeDirection, Turn,
    // Rotation and CheckActionWeather arrive with the weather's behaviour.

    // Replaces the cloud with a clone of the kind's template.
    void SetType(EnumWeather ENUM);
    // One step of strength, "UP" or "DOWN"; any other word does nothing.
    void ShiftWeather(const std::string& CASE);
};
