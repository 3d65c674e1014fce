#include "units/UnitAnimal.h"

#include "core/Manager.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Rotation.h"
#include "units/ColliderCheck.h"
#include "world/CreateMap.h"

#include <string>

bool UnitAnimal::MoveToTileDirection(float FLOAT遅延) {
    // FIXME: the step away arrives with the animals' behaviour.
    (void)FLOAT遅延;
    return false;
}

void UnitAnimal::SetType(EnumAnimal ENUM) {
    if (SlotTransformAnimal) pf::Destroy(*SlotTransformAnimal);
    const ::CreateMap& map = *Manager->CreateMap;
    const pf::Ref<pf::Animator>* original = nullptr;
    float scale = 0.75f;
    switch (ENUM) {
    case EnumAnimal::Bison:
        original = &map.AnimatorAnimalBison;
        scale = 1.0f;
        break;
    case EnumAnimal::Camel:
        original = &map.AnimatorAnimalCamel;
        break;
    case EnumAnimal::Bear:
        original = &map.AnimatorAnimalBear;
        break;
    case EnumAnimal::Deer:
        original = &map.AnimatorAnimalDeer;
        break;
    case EnumAnimal::Mammoth:
        original = &map.AnimatorAnimalMammoth;
        break;
    default:
        return;
    }
    if (!*original) return;
    pf::Node& model = pf::Instantiate((*original)->node(), ThisColliderCheck->ThisTransform.get());
    model.SetLocalPosition({0.0f, 0.0f, 0.0f});
    model.SetLocalScale(glm::vec3(scale));
    model.SetLocalRotation(pf::Euler(0.0f, 0.0f, 0.0f));
    model.SetName(std::string(pf::EnumName(ENUM)));
    SlotTransformAnimal = model;
    SlotEnumAnimal = ENUM;
    // The outline and hiding follow the model in view.
    ThisColliderCheck->TransformObject = model;
    ThisAnimator = model.Get<pf::Animator>();
}
