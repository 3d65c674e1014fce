#pragma once
// A far copy of a mesh: fewer triangles for a model that covers only a few
// pixels, where software GL would spend most of its time setting up
// triangles smaller than a pixel.
//
// Vertex clustering: the mesh's bounds are cut into a grid of cubes, every
// vertex moves to the mean of the vertices in its cube, and a triangle with
// two corners in one cube is gone. Corners of different colours in one cube
// stay apart, so the colours keep their places; they share the position, so
// faces that met still meet and no gap opens between them. Triangles that
// the clustering makes identical are kept once.

#include "platform/render/Mesh.h"

namespace pf {

class MeshLod {
public:
    // `cells`: cubes along the longest side of the bounds (at least 1).
    static Mesh Simplify(const Mesh& mesh, int cells);
};

} // namespace pf
