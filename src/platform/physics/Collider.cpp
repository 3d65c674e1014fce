#include "platform/physics/Collider.h"

#include "platform/core/Node.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pf {

// Ground queries bucket the mesh's triangles into a uniform grid over their
// XZ bounds, sized so that a cell holds a handful of triangles; a query tests
// only the triangles of its one cell, so it costs the same on any world size.
// The grid is rebuilt when the mesh's geometry version moves on (a colour
// edit leaves it), so it keeps what a query reads of each triangle, worked
// out once: the differences the barycentric weights are made of, and the
// corners' heights. Triangles seen edge-on from above have no surface and
// are left out. An edit that only raises or lowers vertices (an altitude
// change) leaves the mesh's footprint and so the grid as it was: only the
// corners' heights are read again.
struct Collider::GroundGrid {
    static constexpr int kMaxCells = 2048; // per axis

    // A triangle (a, b, p) as a height query reads it.
    struct Facet {
        float px, pz;
        float bzpz, pxbx, pzaz, axpx; // b.z - p.z, p.x - b.x, p.z - a.z, a.x - p.x
        float den;
        float ay, by, py;
    };

    const Mesh* mesh = nullptr;
    uint64_t version = 0, footprint = 0;
    float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f, cell = 1.0f;
    int nx = 0, nz = 0;
    std::vector<Facet> facets; // in the mesh's order
    std::vector<int> start;    // per cell, into cells; one more than the cells
    std::vector<int> cells;    // each cell's facets, in the mesh's order
    std::vector<size_t> from;  // each facet's first index in the triangles

    int cellX(float x) const {
        return std::clamp(static_cast<int>(std::floor((x - minX) / cell)), 0, nx - 1);
    }
    int cellZ(float z) const {
        return std::clamp(static_cast<int>(std::floor((z - minZ) / cell)), 0, nz - 1);
    }

    static std::shared_ptr<const GroundGrid> Build(const Mesh& mesh);
    // This grid with the mesh's heights as they are now: its footprint must be the one built on.
    std::shared_ptr<const GroundGrid> Raised(const Mesh& mesh) const;
    std::optional<float> Height(float x, float z) const;
};

std::shared_ptr<const Collider::GroundGrid> Collider::GroundGrid::Build(const Mesh& mesh) {
    auto g = std::make_shared<GroundGrid>();
    g->mesh = &mesh;
    g->version = mesh.geometryVersion();
    g->footprint = mesh.footprintVersion();
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    const size_t count = t.size() / 3;
    if (count == 0) return g;

    g->minX = g->minZ = INFINITY;
    g->maxX = g->maxZ = -INFINITY;
    for (int i : t) {
        g->minX = std::min(g->minX, v[i].x);
        g->maxX = std::max(g->maxX, v[i].x);
        g->minZ = std::min(g->minZ, v[i].z);
        g->maxZ = std::max(g->maxZ, v[i].z);
    }
    const float w = std::max(g->maxX - g->minX, 1e-3f);
    const float d = std::max(g->maxZ - g->minZ, 1e-3f);
    g->cell = std::max(std::sqrt(w * d / static_cast<float>(count)), std::max(w, d) / (kMaxCells - 1));
    g->nx = static_cast<int>(w / g->cell) + 1;
    g->nz = static_cast<int>(d / g->cell) + 1;

    std::vector<Facet>& facets = g->facets;
    std::vector<size_t>& from = g->from;
    facets.reserve(count);
    from.reserve(count);
    for (size_t tri = 0; tri < t.size(); tri += 3) {
        const glm::vec3 &a = v[t[tri]], &b = v[t[tri + 1]], &p = v[t[tri + 2]];
        const Facet f{p.x, p.z, b.z - p.z, p.x - b.x, p.z - a.z, a.x - p.x, 0.0f, a.y, b.y, p.y};
        const float den = f.bzpz * f.axpx + f.pxbx * (a.z - p.z);
        if (std::abs(den) < 1e-12f) continue; // seen edge-on from above: no surface
        facets.push_back(f);
        facets.back().den = den;
        from.push_back(tri);
    }

    // Two passes: count per cell, then fill (a compact layout, no per-cell vectors).
    g->start.assign(static_cast<size_t>(g->nx) * g->nz + 1, 0);
    auto forCells = [&](size_t tri, auto&& fn) {
        const glm::vec3 &a = v[t[tri]], &b = v[t[tri + 1]], &c = v[t[tri + 2]];
        const int x0 = g->cellX(std::min({a.x, b.x, c.x})), x1 = g->cellX(std::max({a.x, b.x, c.x}));
        const int z0 = g->cellZ(std::min({a.z, b.z, c.z})), z1 = g->cellZ(std::max({a.z, b.z, c.z}));
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                fn(static_cast<size_t>(x) * g->nz + z);
    };
    for (size_t tri : from)
        forCells(tri, [&](size_t c) { ++g->start[c + 1]; });
    for (size_t c = 1; c < g->start.size(); ++c)
        g->start[c] += g->start[c - 1];
    g->cells.resize(static_cast<size_t>(g->start.back()));
    std::vector<int> fill(g->start.begin(), g->start.end() - 1);
    for (size_t i = 0; i < from.size(); ++i)
        forCells(from[i], [&](size_t c) { g->cells[static_cast<size_t>(fill[c]++)] = static_cast<int>(i); });
    return g;
}

std::shared_ptr<const Collider::GroundGrid> Collider::GroundGrid::Raised(const Mesh& m) const {
    auto g = std::make_shared<GroundGrid>(*this);
    g->version = m.geometryVersion();
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    for (size_t i = 0; i < g->facets.size(); ++i) {
        Facet& f = g->facets[i];
        f.ay = v[static_cast<size_t>(t[from[i]])].y;
        f.by = v[static_cast<size_t>(t[from[i] + 1])].y;
        f.py = v[static_cast<size_t>(t[from[i] + 2])].y;
    }
    return g;
}

// The highest triangle containing the point, so a point on a shared edge gets one answer.
std::optional<float> Collider::GroundGrid::Height(float x, float z) const {
    constexpr float kEdge = 1e-5f; // barycentric slack, so points on an edge are not lost between triangles
    if (nx == 0 || x < minX - kEdge || x > maxX + kEdge || z < minZ - kEdge || z > maxZ + kEdge)
        return std::nullopt;
    const size_t c = static_cast<size_t>(cellX(x)) * nz + cellZ(z);
    std::optional<float> best;
    for (int k = start[c]; k < start[c + 1]; ++k) {
        const Facet& f = facets[static_cast<size_t>(cells[static_cast<size_t>(k)])];
        const float u = (f.bzpz * (x - f.px) + f.pxbx * (z - f.pz)) / f.den;
        const float w = (f.pzaz * (x - f.px) + f.axpx * (z - f.pz)) / f.den;
        const float r = 1.0f - u - w;
        if (u < -kEdge || w < -kEdge || r < -kEdge) continue;
        const float h = u * f.ay + w * f.by + r * f.py;
        if (!best || h > *best) best = h;
    }
    return best;
}

// Handing the same mesh again keeps its ground grid while the geometry stands.
void Collider::SetMesh(std::shared_ptr<const Mesh> mesh) {
    if (mesh != mesh_) {
        grid_.reset();
        ++meshes_;
    }
    mesh_ = std::move(mesh);
}

Rigidbody* Collider::attachedRigidbody() const {
    return node().GetInParent<Rigidbody>();
}

void Collider::Start() {
    if (PhysicsWorld* world = PhysicsWorld::Of(node().engine())) world->Add(*this);
}

std::optional<float> Collider::groundHeight(float x, float z) {
    if (!mesh_) return std::nullopt;
    if (!grid_ || grid_->mesh != mesh_.get() || grid_->version != mesh_->geometryVersion())
        grid_ = grid_ && grid_->mesh == mesh_.get() && grid_->footprint == mesh_->footprintVersion()
                    ? grid_->Raised(*mesh_)
                    : GroundGrid::Build(*mesh_);
    // Every body asks every step; the inverse is taken again only when the node moved.
    const glm::mat4& toWorld = node().localToWorld();
    if (toWorld != toWorld_) {
        toWorld_ = toWorld;
        toLocal_ = glm::inverse(toWorld);
    }
    const glm::vec3 local(toLocal_ * glm::vec4(x, 0.0f, z, 1.0f));
    const std::optional<float> h = grid_->Height(local.x, local.z);
    if (!h) return std::nullopt;
    return glm::vec3(toWorld * glm::vec4(local.x, *h, local.z, 1.0f)).y;
}

} // namespace pf
