#pragma once
// A collider gives its node a shape: a box (center, size), a sphere (center,
// radius) or a mesh. Shapes follow the node's world position and lossy scale;
// the center is placed by the full transform, but boxes stay axis-aligned and
// spheres round (rotation is ignored). A trigger reports what enters and
// leaves it; a solid collider reports collisions. A mesh collider is the
// ground that bodies stand on and takes part in no contact (see physics.md).

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace pf {

class Rigidbody;

class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Mesh };

    Shape shape = Shape::Box;
    bool isTrigger = false;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    float radius = 0.5f;

    // Who acts on a contact: `kind` is one bit naming this collider's sort,
    // `hears` the sorts whose contacts its node's handlers act on. A pair of
    // colliders on bodies that neither side hears is not tracked at all (no
    // events, no cost; see physics.md); the defaults hear everything. Read with the shape:
    // set them before its Start.
    uint32_t kind = 1;
    uint32_t hears = ~0u;

    // The shape's fields are read when the collider joins the world and again
    // only when its node (or, on a body, a node above it) moves, turns active
    // or inactive or ends: set them before its Start. `enabled` is read every step.

    // The mesh of a Mesh shape, in the node's local space. The collider reads
    // the mesh as it stands at each step; hand it again after changing it anyway.
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }

    // The body on this node or on its nearest ancestor that has one, or null.
    Rigidbody* attachedRigidbody() const;

    // Joins the engine's physics world.
    void Start();

    // World height of the mesh surface straight under (x, z); none off the
    // mesh and for the other shapes.
    std::optional<float> groundHeight(float x, float z);

private:
    friend class PhysicsWorld;
    struct GroundGrid;

    // Its place in the physics world; a copy (a clone) has not joined yet.
    struct Slot {
        uint32_t world = 0, index = 0;
        Slot() = default;
        Slot(const Slot&) {}
        Slot& operator=(const Slot&) { return *this; }
    };

    std::shared_ptr<const Mesh> mesh_;
    uint64_t meshes_ = 0;                    // meshes handed so far
    std::shared_ptr<const GroundGrid> grid_; // rebuilt when the mesh's geometry moves on
    Slot slot_;
    glm::mat4 toWorld_{0.0f}, toLocal_{0.0f}; // the node's matrix when last asked, and its inverse
};

} // namespace pf
