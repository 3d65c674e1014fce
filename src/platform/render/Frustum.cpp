#include "platform/render/Frustum.h"

#include <cmath>

namespace pf {
namespace {

// How far outside a plane a shape must lie before it is dropped, in world
// units per unit of the plane's offset, so float error in the matrices and in
// the vertex shader never hides a shape that grazes the edge of the picture.
constexpr float kMargin = 1e-3f;

} // namespace

// Each plane is the last row of the matrix plus or minus one of the first
// three: w + x >= 0 is the left plane, w - x >= 0 the right one, and so on for
// y and z (near and far).
Frustum::Frustum(const glm::mat4& viewProj) {
    const glm::mat4 rows = glm::transpose(viewProj);
    planes_ = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
               rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    everything_ = false;
    for (glm::vec4& p : planes_) {
        const float length = glm::length(glm::vec3(p));
        // A camera that sees nothing sensible (a zero field of view, a broken matrix) culls nothing.
        if (!(length > 1e-12f) || !std::isfinite(length)) {
            everything_ = true;
            return;
        }
        p /= length;
    }
}

bool Frustum::outside(const glm::vec4& plane, float distance, float reach) const {
    // NaN compares false, so a broken matrix keeps the mesh.
    return distance + reach < -kMargin * (1.0f + std::abs(plane.w));
}

bool Frustum::Intersects(const Bounds& local, const glm::mat4& model) const {
    if (everything_) return true;
    // The box's centre moves with the matrix, its half-edges become the
    // matrix's columns scaled; on a plane's normal the shape reaches as far
    // from its centre as the sum of those half-edges' lengths along it.
    const glm::vec3 centre = glm::vec3(model * glm::vec4(local.center(), 1.0f));
    const glm::vec3 half = local.size() * 0.5f;
    const glm::vec3 ax = glm::vec3(model[0]) * half.x;
    const glm::vec3 ay = glm::vec3(model[1]) * half.y;
    const glm::vec3 az = glm::vec3(model[2]) * half.z;
    for (const glm::vec4& p : planes_) {
        const glm::vec3 n(p);
        const float reach = std::abs(glm::dot(n, ax)) + std::abs(glm::dot(n, ay)) + std::abs(glm::dot(n, az));
        if (outside(p, glm::dot(n, centre) + p.w, reach)) return false;
    }
    return true;
}

bool Frustum::IntersectsSphere(const glm::vec3& centre, float radius) const {
    if (everything_) return true;
    for (const glm::vec4& p : planes_)
        if (outside(p, glm::dot(glm::vec3(p), centre) + p.w, radius)) return false;
    return true;
}

} // namespace pf
