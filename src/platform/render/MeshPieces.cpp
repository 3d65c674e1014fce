/*
 * Sorts the triangles of a large mesh by the grid cell under their centroid and records each
 * filled cell as one run with its own box. The grid is sized from the average triangle density,
 * then one pass counts, a second places and a third measures the runs. The result indexes the
 * mesh's own vertices, so it holds only while the mesh's geometry stays the same.
 */
#include "platform/render/MeshPieces.h"

#include <algorithm>
#include <cmath>

namespace pf {
namespace {

constexpr int kMaxCells = 256; // per axis

// The cell of `at` along one axis of `cells` cells over [min, min + extent].
int cellAlong(float at, float min, float extent, int cells) {
    if (cells <= 1 || !(extent > 0.0f)) return 0;
    // A centroid on the far edge would give `cells` itself; the clamp puts it in the last cell.
    return std::clamp(static_cast<int>((at - min) / extent * static_cast<float>(cells)), 0, cells - 1);
}

} // namespace

MeshPieces::Cut MeshPieces::Of(const Mesh& mesh) {
    Cut cut;
    const std::vector<int>& t = mesh.triangles();
    const std::vector<glm::vec3>& v = mesh.vertices();
    const size_t count = t.size() / 3;
    if (count < kMinTriangles) return cut;

    const Bounds& b = mesh.bounds();
    const glm::vec3 size = b.size();
    const float area = size.x * size.z;
    // For 9600 triangles over 100 by 60 units the side is sqrt(6000 * 96 / 9600), about 7.75,
    // which gives 13 by 8 cells. A mesh with no area seen from above takes its longer extent as
    // the side and becomes a single piece.
    const float side =
        area > 0.0f ? std::sqrt(area * static_cast<float>(kTrianglesPerPiece) / static_cast<float>(count))
                    : std::max(size.x, size.z);
    const auto cellsAlong = [side](float extent) {
        if (!(side > 0.0f)) return 1;
        return std::clamp(static_cast<int>(std::ceil(extent / side)), 1, kMaxCells);
    };
    const int nx = cellsAlong(size.x), nz = cellsAlong(size.z);

    // A counting sort by cell keeps each cell's triangles in the mesh's order.
    std::vector<int> cellOf(count);
    // Counts are stored one slot late, so that the running sum turns them into starts: cells of 2,
    // 0 and 3 triangles give 0, 2, 2, 5.
    std::vector<size_t> start(static_cast<size_t>(nx * nz) + 1, 0);
    for (size_t i = 0; i < count; ++i) {
        const glm::vec3 c = (v[t[3 * i]] + v[t[3 * i + 1]] + v[t[3 * i + 2]]) / 3.0f;
        const int cell = cellAlong(c.x, b.min.x, size.x, nx) * nz + cellAlong(c.z, b.min.z, size.z, nz);
        cellOf[i] = cell;
        ++start[static_cast<size_t>(cell) + 1];
    }
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];

    cut.triangles.resize(t.size());
    // A separate cursor per cell, because the untouched starts are needed again to delimit the
    // pieces.
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 3 * next[static_cast<size_t>(cellOf[i])]++;
        std::copy_n(t.begin() + static_cast<std::ptrdiff_t>(3 * i), 3,
                    cut.triangles.begin() + static_cast<std::ptrdiff_t>(at));
    }

    for (size_t cell = 0; cell + 1 < start.size(); ++cell) {
        if (start[cell] == start[cell + 1]) continue;
        Piece piece;
        piece.first = 3 * start[cell];
        piece.count = 3 * (start[cell + 1] - start[cell]);
        // Seeded from the piece's own first corner, since a zeroed box would stretch to the
        // origin.
        piece.bounds.min = piece.bounds.max = v[cut.triangles[piece.first]];
        for (size_t k = piece.first; k < piece.first + piece.count; ++k) {
            piece.bounds.min = glm::min(piece.bounds.min, v[cut.triangles[k]]);
            piece.bounds.max = glm::max(piece.bounds.max, v[cut.triangles[k]]);
        }
        cut.pieces.push_back(piece);
    }
    return cut;
}

} // namespace pf
