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

//
// A model is drawn from a coarser copy the fewer pixels it covers: under 16
// pixels in radius from a grid of 10 cubes (a cube about 3 pixels wide), and
// once it is a speck of under 6 from a grid of 5. Up close it is drawn as it
// is: thin parts (arms, feathers) would vanish into a cube at any level.

#include "platform/render/Mesh.h"

#include <array>
#include <cstddef>
#include <vector>

namespace pf {

class MeshLod {
public:
    struct Level {
        float belowPixels; // drawn while the model's bounding ball is under this many pixels in radius
        int cells;         // cubes along the longest side
    };
    static constexpr std::array<Level, 2> kLevels{{{16.0f, 10}, {6.0f, 5}}};
    // Meshes of fewer triangles are always drawn as they are.
    static constexpr size_t kMinTriangles = 64;

    // The level for a model whose bounding ball is this many pixels in radius
    // on screen: 0 is the mesh itself, k is kLevels[k - 1].
    static size_t LevelFor(float pixelRadius);
    // One mesh per entry of kLevels. A level that would keep more than three
    // quarters of the triangles of the finer one drawn instead is left empty,
    // and that finer one is drawn at its size.
    static std::vector<Mesh> Levels(const Mesh& mesh);
    // `cells`: cubes along the longest side of the bounds (at least 1).
    static Mesh Simplify(const Mesh& mesh, int cells);
};

} // namespace pf
