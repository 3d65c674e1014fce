#pragma once
// The catcher body below the world: units that fall off are put back on the
// centre of their tile.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Collider;
} // namespace pf
class Manager;

class CollisionFall : public pf::Component {
public:
    pf::Ref<::Manager> Manager;

    void OnCollisionEnter(pf::Collider& other);
};
