#include "units/ControlVillage.h"

#include "core/Manager.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "units/ColliderCheck.h"
#include "world/CreateMap.h"

#include <string>

// FIXME: the villages' growth replaces these.
void ControlVillage::Change成長値(float FLOAT変化量) {
    (void)FLOAT変化量;
}
void ControlVillage::Celebrate(const std::string& TEXT, float FLOAT遅延) {
    (void)TEXT;
    (void)FLOAT遅延;
}
void ControlVillage::SetGauge() {}
void ControlVillage::SetLv() {}
void ControlVillage::SetPopulation() {}
void ControlVillage::CheckIconClear(Tile& TILE対象, float FLOAT遅延) {
    (void)TILE対象;
    (void)FLOAT遅延;
}

void ControlVillage::SetType(EnumVillage ENUM) {
    if (SlotTransformVillage) pf::Destroy(*SlotTransformVillage);
    const ::CreateMap& map = *Manager->CreateMap;
    const pf::Ref<pf::Node>* original = nullptr;
    switch (ENUM) {
    case EnumVillage::Bonfire:
        original = &map.TransformVillageBonfire;
        break;
    case EnumVillage::ClayHouse:
        original = &map.TransformVillageClayHouse;
        break;
    case EnumVillage::LogHouse:
        original = &map.TransformVillageLogHouse;
        break;
    default:
        return;
    }
    if (!*original) return;
    pf::Node& model = pf::Instantiate(**original, ThisColliderCheck->ThisTransform.get());
    model.SetLocalPosition({0.0f, 0.0f, 0.0f});
    model.SetLocalScale({1.0f, 1.0f, 1.0f});
    model.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    model.SetName(std::string(pf::EnumName(ENUM)));
    SlotTransformVillage = model;
    SlotEnumVillage = ENUM;
}
