/*
 * Returns units that hit this body to the centre of their tile. The collider is traced to its
 * unit's node, which is matched to the avatar by identity and to people and animals by name, and
 * the unit's own references then supply the tile. Anything else that lands here is left alone.
 */
#include "units/CollisionFall.h"

#include "core/Manager.h"
#include "platform/physics/Collider.h"
#include "platform/core/Node.h"
#include "platform/physics/Rigidbody.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/Player.h"
#include "units/UnitAnimal.h"
#include "units/UnitPeople.h"

namespace {

// Straight onto the tile's centre, at once; the body keeps its velocity.
void putBack(const pf::Ref<ColliderCheck>& object, const pf::Ref<Tile>& tile) {
    // A unit that has not been given a tile yet stays where it is.
    if (!object || !object->ThisTransform || !tile || !tile->ThisTransform) return;
    object->ThisTransform->SetPosition(tile->ThisTransform->position());
}

} // namespace

void CollisionFall::OnCollisionEnter(pf::Collider& other) {
    // A collision names the body's node when the collider belongs to one.
    const pf::Rigidbody* body = other.attachedRigidbody();
    const pf::Node& hit = body ? body->node() : other.node();
    const ::Player* player = Manager->Player.get();
    if (player && &hit == &player->node()) {
        putBack(player->ThisColliderCheck, player->SlotTileEnter);
    } else if (hit.name() == "People") {
        if (const UnitPeople* people = hit.Get<UnitPeople>())
            putBack(people->ThisColliderCheck, people->SlotTileEnter);
    } else if (hit.name() == "Animal") {
        // Animals take the tile from their ColliderCheck, unlike the avatar and people, who use
        // the one they last entered.
        if (const UnitAnimal* animal = hit.Get<UnitAnimal>())
            if (animal->ThisColliderCheck)
                putBack(animal->ThisColliderCheck, animal->ThisColliderCheck->ThisTile);
    }
}
