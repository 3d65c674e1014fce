#pragma once
// An animal: lives on one tile, wanders to neighbours it can live on, turns
// bare ground into its kind's terrain, and dies where it can do neither.

#include "core/Enums.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>

namespace pf {
class Animator;
class Node;
class Rigidbody;
} // namespace pf
class ColliderCheck;
class Manager;

class UnitAnimal : public pf::Component {
public:
    float floatTimeCount = 0.0f;
    float floatTimeCheck = 0.0f;
    glm::vec3 POS位置調整{-0.75f, 0.0f, -0.75f};
    pf::Ref<pf::Node> SlotTransformAnimal;
    EnumAnimal SlotEnumAnimal = EnumAnimal::Nothing;
    pf::Ref<::ColliderCheck> ThisColliderCheck;
    pf::Ref<pf::Rigidbody> ThisRigidbody;
    pf::Ref<pf::Animator> ThisAnimator;
    pf::Ref<::Manager> Manager;

    // FIXME: the wandering timer (Update), SetTile移動先 and CheckActionAnimal
    // arrive with the animals' behaviour.

    // Steps onto the neighbouring tile the animal faces; true when it took it.
    bool MoveToTileDirection(float FLOAT遅延);

    // Replaces the model with a clone of the kind's template.
    void SetType(EnumAnimal ENUM);
};
