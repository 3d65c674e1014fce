#pragma once
// A continent's village: its kind, its growth value from 0 to 2 (the level),
// and the village box the player sees on the village's continent.

#include "core/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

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

    // Adds a signed amount to the growth, clamped at 2; below 0 the village is
    // removed. Reaching 2 settles the continent (the last one clears the world);
    // falling below 2 unsettles it. The player hears of it only when present.
    void Change成長値(float FLOAT変化量);
    // Banner TEXT after FLOAT遅延 s with fireworks and sounds, only where the avatar is.
    void Celebrate(const std::string& TEXT, float FLOAT遅延);
    // Animates the village box's two-part gauge to the growth 1.5 s from now
    // and writes the level label and the settled icon at once.
    void SetGauge();
    void SetLv();
    // The village box's counts of managers, gatherers and crafters.
    void SetPopulation();
    // Shows the settled icon in the colour of the continent's flag, or hides it.
    void CheckIconClear(Tile& TILE対象, float FLOAT遅延);

    // Gives the village its kind and model; a village keeps its kind for life.
    void SetType(EnumVillage ENUM);

private:
    int continent() const;
    bool avatarOnContinent() const;
};
