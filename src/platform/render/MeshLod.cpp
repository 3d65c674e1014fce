/*
 * Builds coarser copies of a mesh and picks which one suits a given size on screen. Levels runs
 * Simplify once per grid, finest first, and keeps a copy only if it saves enough triangles and
 * loses no visible colour. LevelFor works from the bounds alone, so it may name a level that
 * Levels left empty.
 */
#include "platform/render/MeshLod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

namespace pf {
namespace {

struct Cell {
    glm::dvec3 sum{0.0};
    int count = 0;
};

// The colour's exact bits, so two corners share a vertex only when their colours are equal.
std::array<uint32_t, 4> colourKey(const glm::vec4& c) {
    std::array<uint32_t, 4> k{};
    std::memcpy(k.data(), &c, sizeof k);
    return k;
}

using ColourAreas = std::map<std::array<uint32_t, 4>, double>;

ColourAreas areaByColour(const Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& colors = mesh.colors();
    const auto& t = mesh.triangles();
    ColourAreas area;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const glm::dvec3 a(v[t[i]]), b(v[t[i + 1]]), c(v[t[i + 2]]);
        // The first corner's colour stands for the whole triangle. Simplify keeps the corner
        // order, so a surviving triangle is counted under the same colour in the far copy.
        const glm::vec4 colour = colors.empty() ? glm::vec4(1.0f) : colors[t[i]];
        area[colourKey(colour)] += 0.5 * glm::length(glm::cross(b - a, c - a));
    }
    return area;
}

// The pixels the biggest part the far copy all but loses would have shown,
// seen at this many pixels a unit: a closed surface shows about a quarter of
// its area, whichever way it is seen from.
double vanishedPixels(const ColourAreas& near, const Mesh& far, double pixelsPerUnit) {
    const ColourAreas kept = areaByColour(far);
    double worst = 0.0;
    for (const auto& [colour, area] : near) {
        const auto it = kept.find(colour);
        // A colour missing from the far copy counts as lost, just like one that keeps under a
        // quarter of its area.
        if (it != kept.end() && it->second >= 0.25 * area) continue;
        worst = std::max(worst, 0.25 * area * pixelsPerUnit * pixelsPerUnit);
    }
    return worst;
}

float longestSide(const Bounds& bounds) {
    const glm::vec3 size = bounds.size();
    return std::max({size.x, size.y, size.z});
}

} // namespace

// A cube of level k is side / kLevels[k] across, and the ball's radius (half
// the bounds' diagonal) covers pixelRadius pixels.
size_t MeshLod::LevelFor(float pixelRadius, const Bounds& bounds) {
    const float radius = 0.5f * glm::length(bounds.size());
    // Written as a negation so that a NaN radius ends here as well as a zero one.
    if (!(radius > 0.0f)) return 0;
    const float pixelsPerUnit = pixelRadius / radius;
    if (pixelsPerUnit >= kNearPixelsPerUnit) {
        if (pixelRadius >= kNearPixels) return 0;
        return static_cast<size_t>(std::find(kLevels.begin(), kLevels.end(), kNearCells) - kLevels.begin()) +
               1;
    }
    // For bounds of 6 by 0 by 8 the radius is 5 and the longest side 8. At 20 pixels of radius a
    // unit covers 4 pixels, so the cubes measure 1.6, 2.29 and 3.2 pixels for 20, 14 and 10 cells.
    // The third is too big, and the answer is level 2, the grid of 14.
    const float side = longestSide(bounds);
    size_t level = 0;
    while (level < kLevels.size() && side / static_cast<float>(kLevels[level]) * pixelsPerUnit < kCubePixels)
        ++level;
    return level;
}

std::vector<Mesh> MeshLod::Levels(const Mesh& mesh) {
    std::vector<Mesh> levels(kLevels.size());
    size_t drawn = mesh.triangles().size();
    if (drawn / 3 < kMinTriangles || !mesh.farCopies) return levels;
    const ColourAreas area = areaByColour(mesh);
    const double side = longestSide(mesh.bounds());
    for (size_t k = 0; k < kLevels.size(); ++k) {
        Mesh far = Simplify(mesh, kLevels[k]);
        // Both sides count corners, three a triangle, so the ratio is that of the triangles: after
        // 800 triangles a copy of 700 is kept and one of 701 skipped. A skipped level leaves drawn
        // as it was, so the next is measured against the last copy kept.
        if (far.triangles().size() * 8 > drawn * 7) continue;
        // Drawn at most this big: its cubes just under kCubePixels.
        const double pixelsPerUnit = kCubePixels * kLevels[k] / std::max(side, 1e-9);
        // With a longest side of 10, the grid of 20 is seen at up to 6 pixels a unit. A colour of
        // area 1 that vanishes there would have shown 0.25 * 36 = 9 pixels, so that level is not
        // made.
        if (vanishedPixels(area, far, pixelsPerUnit) > kVanishedPixels) continue;
        drawn = far.triangles().size();
        levels[k] = std::move(far);
    }
    return levels;
}

Mesh MeshLod::Simplify(const Mesh& mesh, int cells) {
    const auto& vertices = mesh.vertices();
    const auto& colors = mesh.colors();
    const auto& triangles = mesh.triangles();
    const Bounds& b = mesh.bounds();
    const glm::vec3 size = b.size();
    const float side = std::max({size.x, size.y, size.z});
    const int n = std::max(cells, 1);
    // When all vertices coincide the side is 0; a step of 1 avoids dividing by it, and everything
    // falls into one cube.
    const float step = side > 0.0f ? side / static_cast<float>(n) : 1.0f;

    std::vector<int64_t> cellOf(vertices.size());
    std::map<int64_t, Cell> cube;
    for (size_t i = 0; i < vertices.size(); ++i) {
        // A vertex on the upper face of the bounds comes out as n, one past the last cube, and the
        // clamp brings it back to n - 1.
        const glm::ivec3 c = glm::clamp(glm::ivec3(glm::floor((vertices[i] - b.min) / step)), 0, n - 1);
        // Packs the three cube coordinates into one unique number: with n = 10, cube (2, 3, 4)
        // becomes 234.
        cellOf[i] = (static_cast<int64_t>(c.x) * n + c.y) * n + c.z;
        Cell& cell = cube[cellOf[i]];
        cell.sum += glm::dvec3(vertices[i]);
        ++cell.count;
    }

    std::vector<glm::vec3> outVertices;
    std::vector<glm::vec4> outColors;
    std::map<std::pair<int64_t, std::array<uint32_t, 4>>, int> vertexOf;
    // Makes an output vertex the first time a cube and colour are met together and returns its
    // index from then on. The mean covers every vertex of the cube, whatever its colour, so all
    // cubes must be summed before the first call.
    const auto corner = [&](int i) {
        const glm::vec4 colour = colors.empty() ? glm::vec4(1.0f) : colors[i];
        const auto [it, added] =
            vertexOf.try_emplace({cellOf[i], colourKey(colour)}, static_cast<int>(outVertices.size()));
        if (added) {
            const Cell& cell = cube[cellOf[i]];
            outVertices.push_back(glm::vec3(cell.sum / static_cast<double>(cell.count)));
            outColors.push_back(colour);
        }
        return it->second;
    };

    std::vector<int> outTriangles;
    std::set<std::tuple<int, int, int>> kept;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int i = triangles[t], j = triangles[t + 1], k = triangles[t + 2];
        // Tested before corner() runs, so a vanished triangle adds no vertices. The corners that
        // go on lie in three different cubes and so have three different indexes.
        if (cellOf[i] == cellOf[j] || cellOf[j] == cellOf[k] || cellOf[i] == cellOf[k]) continue;
        int a = corner(i), c1 = corner(j), c2 = corner(k);
        // The same triangle, whichever corner it starts from, keeping its winding.
        std::tuple<int, int, int> key{a, c1, c2};
        // The key starts at the smallest index: (7, 2, 5) and (5, 7, 2) both become (2, 5, 7),
        // while the opposite winding (2, 7, 5) stays a triangle of its own.
        if (c1 < a && c1 < c2) key = {c1, c2, a};
        if (c2 < a && c2 < c1) key = {c2, a, c1};
        if (!kept.insert(key).second) continue;
        outTriangles.insert(outTriangles.end(), {a, c1, c2});
    }

    Mesh far;
    far.name = mesh.name;
    // The vertices go in first because SetColors and SetTriangles check against their number.
    // Normals are not carried over.
    far.SetVertices(std::move(outVertices));
    if (!colors.empty()) far.SetColors(std::move(outColors));
    far.SetTriangles(std::move(outTriangles));
    return far;
}

} // namespace pf
