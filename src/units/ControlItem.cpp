#include "units/ControlItem.h"

#include "core/Manager.h"
#include "platform/Engine.h"
#include "platform/Enum.h"
#include "platform/Node.h"
#include "units/IKController.h"
#include "world/CreateMap.h"

#include <string>

namespace {

// The item's model, and whether it is bulky enough to be carried overhead.
struct Carry {
    const pf::Ref<pf::Node>* model = nullptr;
    bool overhead = false;
};

Carry carryOf(const CreateMap& map, EnumItem kind) {
    switch (kind) {
    case EnumItem::StoneItem:
        return {&map.TransformItemStone, false};
    case EnumItem::Spear:
        return {&map.TransformItemSpear, false};
    case EnumItem::Wood:
        return {&map.TransformItemWood, true};
    case EnumItem::Meat:
        return {&map.TransformItemMeat, true};
    case EnumItem::Clay:
        return {&map.TransformItemClay, true};
    case EnumItem::Pot:
        return {&map.TransformItemPot, true};
    case EnumItem::PotWheat:
        return {&map.TransformItemPotWheat, true};
    case EnumItem::LogItem:
        return {&map.TransformItemLog, true};
    default:
        return {};
    }
}

} // namespace

void ControlItem::GetItem(EnumItem ENUM) {
    const Carry carry = carryOf(*Manager->CreateMap, ENUM);
    // Nothing is no item at all: there is nothing to show or hold.
    if (!carry.model || !*carry.model) return;
    pf::Node& anchor = carry.overhead ? *Pos頭上 : *ThisTransformRightHand;

    if (IKController* ik = ThisIKController.get()) {
        // Both arms go up to steady a load on the head; a hand item needs no reach.
        ik->rightHandAnchor = carry.overhead ? PosHandUpRight : nullptr;
        ik->leftHandAnchor = carry.overhead ? PosHandUpLeft : nullptr;
    }

    pf::Node& item = pf::Instantiate(**carry.model, nullptr);
    item.SetParent(&anchor, true);
    item.SetLocalPosition({0.0f, 0.0f, 0.0f});
    item.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    item.SetName(std::string(pf::EnumName(ENUM)));
    SlotTransformItem = item;
    SlotEnumItem = ENUM;
}

void ControlItem::RemoveItem() {
    if (SlotEnumItem == EnumItem::Nothing) return;
    if (pf::Node* item = SlotTransformItem.get()) pf::Destroy(*item);
    SlotTransformItem = nullptr;
    SlotEnumItem = EnumItem::Nothing;
    if (IKController* ik = ThisIKController.get()) {
        ik->rightHandAnchor = nullptr;
        ik->leftHandAnchor = nullptr;
    }
}
