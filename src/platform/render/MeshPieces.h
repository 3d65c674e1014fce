#pragma once
// A mesh as wide as the world (the ground) cut into square pieces over the
// X–Z plane, so that a view draws only the pieces it can see: drawn whole,
// every one of its triangles costs software GL every frame, though the
// camera shows a part of it.
//
// A triangle belongs to the piece its centroid lies in, and a piece's bounds
// are those of its own triangles' corners, so a triangle reaching over a
// piece's edge still lies inside its piece's bounds and culling by them
// stays conservative. The pieces are the cells of a grid over the mesh's
// bounds, in rows along Z, one row after another along X; inside a piece the
// triangles keep the mesh's order, and empty cells are no pieces.
//
// The grid is as fine as makes pieces of about kTrianglesPerPiece triangles
// where the mesh is even: for a height field that is the same area of ground
// whatever the world's size (32 × 32 tiles: 8 × 8 pieces of 4 × 4 tiles).

#include "platform/render/Mesh.h"

#include <cstddef>
#include <vector>

namespace pf {

class MeshPieces {
public:
    struct Piece {
        size_t first = 0; // first corner in `triangles`
        size_t count = 0; // corners, three a triangle
        Bounds bounds;
    };
    // The mesh's triangles (corner indexes, as Mesh::triangles) in piece order, and the pieces.
    struct Cut {
        std::vector<int> triangles;
        std::vector<Piece> pieces;
    };

    // Meshes of fewer triangles are drawn whole: a model's draw is one call anyway.
    static constexpr size_t kMinTriangles = 1024;
    static constexpr size_t kTrianglesPerPiece = 96;

    // No pieces for a mesh of fewer than kMinTriangles triangles.
    static Cut Of(const Mesh& mesh);
};

} // namespace pf
