#include "units/ControlItem.h"

#include "core/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Enum.h"
#include "platform/core/Node.h"
#include "units/IKController.h"
#include "world/CreateMap.h"

#include <string>

namespace {

// Each item's model, and whether it is bulky enough to be carried overhead.
struct Carry {
    EnumItem kind;
    pf::Ref<pf::Node> CreateMap::*model;
    bool overhead;
};

constexpr Carry kCarries[] = {
    {EnumItem::StoneItem, &CreateMap::TransformItemStone, false},
    {EnumItem::Spear, &CreateMap::TransformItemSpear, false},
    {EnumItem::Wood, &CreateMap::TransformItemWood, true},
    {EnumItem::Meat, &CreateMap::TransformItemMeat, true},
    {EnumItem::Clay, &CreateMap::TransformItemClay, true},
    {EnumItem::Pot, &CreateMap::TransformItemPot, true},
    {EnumItem::PotWheat, &CreateMap::TransformItemPotWheat, true},
    {EnumItem::LogItem, &CreateMap::TransformItemLog, true},
};

const Carry* carryOf(EnumItem kind) {
    for (const Carry& c : kCarries)
        if (c.kind == kind) return &c;
    return nullptr;
}

} // namespace

void ControlItem::GetItem(EnumItem ENUM) {
    const ::CreateMap& map = *Manager->CreateMap;
    const Carry* carry = carryOf(ENUM);
    // Nothing is no item at all: there is nothing to show or hold.
    if (!carry || !(map.*carry->model)) return;
    const pf::Node& model = *(map.*carry->model);
    pf::Node& anchor = carry->overhead ? *Pos頭上 : *ThisTransformRightHand;

    if (IKController* ik = ThisIKController.get()) {
        // Both arms go up to steady a load on the head; a hand item needs no reach.
        ik->rightHandAnchor = carry->overhead ? PosHandUpRight : nullptr;
        ik->leftHandAnchor = carry->overhead ? PosHandUpLeft : nullptr;
    }

    pf::Node& item = pf::Instantiate(model, nullptr);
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
