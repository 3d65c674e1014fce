#pragma once
// The volume a camera sees, as six planes taken from its view-projection
// matrix, so the renderer can skip whole meshes that cannot reach the picture.
//
// The planes are those of the clip volume (-w <= x, y, z <= w) carried back
// into world space, so the test agrees with what the rasteriser keeps. A mesh
// is tested as the box of its local bounds under its node's matrix, which is a
// parallelepiped in the world holding every point of the mesh; it is culled
// only when that shape lies wholly behind one plane by more than a small
// margin. That is conservative: a shape near a corner of the frustum may be
// kept although it misses it, but nothing that touches the picture, even
// partly, is ever dropped.

#include "platform/render/Mesh.h"

#include <glm/glm.hpp>

#include <array>

namespace pf {

class Frustum {
public:
    // Everything is inside a default frustum.
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProj);

    // False only when the box `local` under the affine matrix `model` lies wholly outside.
    bool Intersects(const Bounds& local, const glm::mat4& model) const;
    // The same for a ball, such as the quad of a billboard around its centre.
    bool IntersectsSphere(const glm::vec3& centre, float radius) const;

private:
    bool outside(const glm::vec4& plane, float distance, float reach) const;

    // a·x + b·y + c·z + d >= 0 inside, (a, b, c) of unit length.
    std::array<glm::vec4, 6> planes_{};
    bool everything_ = true;
};

} // namespace pf
