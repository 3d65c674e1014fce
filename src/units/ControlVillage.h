#pragma once
// A continent's village: its kind, its growth value from 0 to 2 (the level),
// and the village box the player sees on the village's continent.

#include "core/Enums.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>

namespace pf {
class Node;
} // namespace pf
class ColliderCheck;
class Manager;
class Tile;

class ControlVillage : public pf::Component {
public:
    float float成長値 = 0.0f;
    pf::Ref<pf::Node> SlotTransformVillage;
    EnumVillage SlotEnumVillage = EnumVillage::Nothing;
    pf::Ref<::ColliderCheck> ThisColliderCheck;
    pf::Ref<::Manager> Manager;

    // FIXME: these arrive with the villages' growth; until then they do nothing.
    void Change成長値(float FLOAT変化量);
    void Celebrate(const std::string& TEXT, float FLOAT遅延);
    void SetGauge();
    void SetLv();
    void SetPopulation();
    void CheckIconClear(Tile& TILE対象, float FLOAT遅延);

    // Gives the village its kind and model; a village keeps its kind for life.
    void SetType(EnumVillage ENUM);
};
