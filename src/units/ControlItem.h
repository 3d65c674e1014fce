#pragma once
// What a person carries: at most one item, held in the right hand or
// overhead with both arms raised.

#include "core/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Node;
} // namespace pf
class IKController;
class Manager;
class UnitPeople;

class ControlItem : public pf::Component {
public:
    pf::Ref<pf::Node> SlotTransformItem;
    EnumItem SlotEnumItem = EnumItem::Nothing;
    pf::Ref<pf::Node> ThisTransformRightHand;
    pf::Ref<pf::Node> PosHandUpRight;
    pf::Ref<pf::Node> PosHandUpLeft;
    pf::Ref<pf::Node> Pos頭上;
    pf::Ref<::IKController> ThisIKController;
    pf::Ref<::UnitPeople> ThisUnitPeople;
    pf::Ref<::Manager> Manager;

    // Shows an item of kind ENUM at its anchor: small tools in the right hand,
    // bulky goods overhead with both hands raised to it. Drop first (RemoveItem).
    void GetItem(EnumItem ENUM);
    // The held item vanishes and the arms come down; empty-handed, nothing happens.
    void RemoveItem();
};
