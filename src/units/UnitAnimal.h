#pragma once
// An animal: lives on one tile, wanders to neighbours it can live on, turns
// bare ground into its kind's terrain, and dies where it can do neither.

#include "core/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

namespace pf {
class Animator;
class Node;
class Rigidbody;
} // namespace pf
class ColliderCheck;
class Manager;
class Tile;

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

    // The wandering timer: at each expiry the animal moves, makes terrain,
    // stays, or dies where it can do none of these.
    void Update();

    // Takes a random neighbour it can live on; true when it took one.
    bool SetTile移動先();
    // Steps onto the neighbouring tile the animal faces; true when it took it.
    // The tile is taken at once, the body starts moving after the delay.
    bool MoveToTileDirection(float FLOAT遅延);
    // Turns the bare ground under it into its kind's terrain; true when it did.
    bool CheckActionAnimal();

    // Replaces the model with a clone of the kind's template.
    void SetType(EnumAnimal ENUM);

private:
    // Moves the registration: the old tile lets go, the new one holds the animal.
    void takeTile(Tile& TILE);
    // Still standing on its tile: dead animals have been let go by theirs.
    bool alive() const;
};
