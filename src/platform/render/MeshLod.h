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
// Far off, a model is drawn from the coarsest copy whose cubes cover under
// three pixels on screen, so every mesh keeps the same detail for its size:
// a flat, wide piece of terrain, whose bounding ball is large for its
// longest side, turns coarse at a larger ball than a figure does. Near, it
// keeps the look it always had (kNearPixelsPerUnit). Thin parts (arms,
// feathers) vanish into a cube at any level, so a level that all but loses
// a part of its own colour big enough to see (the avatar's feathers) is not
// made.

#include "platform/render/Mesh.h"

#include <array>
#include <cstddef>
#include <vector>

namespace pf {

class MeshLod {
public:
    // Cubes along the longest side of the bounds, finest first.
    static constexpr std::array<int, 5> kLevels{20, 14, 10, 7, 5};
    // A level is drawn while its cubes are under this many pixels across.
    static constexpr float kCubePixels = 3.0f;
    // Nearer than this many pixels a unit (about 43 units off at 720 pixels
    // tall, the avatar's ground at about 26), a model is drawn whole, or from
    // the grid of kNearCells under kNearPixels of radius: what stands about
    // the avatar keeps the look it has always had, small things included.
    static constexpr float kNearPixelsPerUnit = 12.0f;
    static constexpr int kNearCells = 10;
    static constexpr float kNearPixels = 16.0f;
    // A level in which a colour keeps under a quarter of its area is not made
    // when that colour would show more pixels than this at the level's largest size.
    static constexpr double kVanishedPixels = 4.0;
    // Meshes of fewer triangles, and those without Mesh::farCopies, are always drawn as they are.
    static constexpr size_t kMinTriangles = 64;

    // The level for a mesh of these bounds whose bounding ball is this many
    // pixels in radius on screen: 0 is the mesh itself, k is kLevels[k - 1].
    static size_t LevelFor(float pixelRadius, const Bounds& bounds);
    // One mesh per entry of kLevels. A level that would keep more than seven
    // eighths of the triangles of the finer one drawn instead, or that loses
    // a part as above, is left empty, and that finer one is drawn at its size.
    static std::vector<Mesh> Levels(const Mesh& mesh);
    // `cells`: cubes along the longest side of the bounds (at least 1).
    static Mesh Simplify(const Mesh& mesh, int cells);
};

} // namespace pf
