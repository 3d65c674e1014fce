#include "platform/render/MeshPieces.h"

#include "MeshChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace {

pf::Mesh heightField(int n) {
    // Heights rising with x and z, so every piece's bounds differ in height too.
    return HeightField(n, glm::vec4(1.0f), 0.1f, 0.2f);
}

using Triangle = std::array<int, 3>;

std::vector<Triangle> trianglesOf(const std::vector<int>& corners, size_t first, size_t count) {
    std::vector<Triangle> out;
    for (size_t k = first; k < first + count; k += 3)
        out.push_back({corners[k], corners[k + 1], corners[k + 2]});
    return out;
}

// Every triangle is drawn by exactly one piece, its corners in their winding;
// the pieces follow each other without gaps; a piece's bounds hold every
// corner of its triangles; and a piece's triangles keep the mesh's order.
TEST(MeshPiecesTest, EveryTriangleLiesInOnePieceWhoseBoundsHoldIt) {
    const pf::Mesh ground = heightField(40);
    const pf::MeshPieces::Cut cut = pf::MeshPieces::Of(ground);
    ASSERT_GT(cut.pieces.size(), 1u);
    ASSERT_EQ(cut.triangles.size(), ground.triangles().size());

    std::map<Triangle, int> order; // the mesh's own order
    for (const Triangle& tri : trianglesOf(ground.triangles(), 0, ground.triangles().size()))
        order.emplace(tri, static_cast<int>(order.size()));

    size_t next = 0;
    std::map<Triangle, int> seen;
    for (const pf::MeshPieces::Piece& piece : cut.pieces) {
        EXPECT_EQ(piece.first, next) << "pieces follow each other";
        EXPECT_GT(piece.count, 0u);
        EXPECT_EQ(piece.count % 3, 0u);
        next = piece.first + piece.count;
        int last = -1;
        for (const Triangle& tri : trianglesOf(cut.triangles, piece.first, piece.count)) {
            ASSERT_TRUE(order.count(tri)) << "a triangle of the mesh, its winding kept";
            EXPECT_GT(order[tri], last) << "in the mesh's order";
            last = order[tri];
            ++seen[tri];
            for (int corner : tri) {
                const glm::vec3& p = ground.vertices()[static_cast<size_t>(corner)];
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, piece.bounds.min)) &&
                            glm::all(glm::lessThanEqual(p, piece.bounds.max)))
                    << "corner " << corner << " outside its piece's bounds";
            }
        }
    }
    EXPECT_EQ(next, cut.triangles.size());
    EXPECT_EQ(seen.size(), order.size());
    for (const auto& [tri, times] : seen)
        EXPECT_EQ(times, 1);
}

// A piece is a small patch of ground: pieces of about the same size, each far
// smaller than the whole, so a view of part of the world skips the rest.
TEST(MeshPiecesTest, PiecesArePatchesOfAboutTheSameSize) {
    const pf::Mesh ground = heightField(40); // 3200 triangles, 200 × 200
    const pf::MeshPieces::Cut cut = pf::MeshPieces::Of(ground);
    const size_t triangles = ground.triangles().size() / 3;
    const size_t expected = triangles / pf::MeshPieces::kTrianglesPerPiece;
    EXPECT_GE(cut.pieces.size(), expected * 3 / 4);
    EXPECT_LE(cut.pieces.size(), expected * 3 / 2);
    for (const pf::MeshPieces::Piece& piece : cut.pieces) {
        const glm::vec3 size = piece.bounds.size();
        EXPECT_LE(size.x, 0.25f * 200.0f);
        EXPECT_LE(size.z, 0.25f * 200.0f);
        EXPECT_LE(piece.count / 3, 2 * pf::MeshPieces::kTrianglesPerPiece);
    }
}

TEST(MeshPiecesTest, ASmallMeshIsDrawnWhole) {
    const pf::Mesh small = heightField(22); // 968 triangles
    ASSERT_LT(small.triangles().size() / 3, pf::MeshPieces::kMinTriangles);
    EXPECT_TRUE(pf::MeshPieces::Of(small).pieces.empty());
    EXPECT_FALSE(pf::MeshPieces::Of(heightField(23)).pieces.empty());
}

// A wall standing in the X–Y plane covers no ground: it is one piece, every triangle in it.
TEST(MeshPiecesTest, AMeshCoveringNoGroundIsOnePiece) {
    pf::Mesh ground = heightField(40);
    std::vector<glm::vec3> wall = ground.vertices();
    for (glm::vec3& p : wall)
        p = {p.x, p.z, 0.0f};
    ground.SetVertices(wall);
    const pf::MeshPieces::Cut cut = pf::MeshPieces::Of(ground);
    ASSERT_EQ(cut.pieces.size(), 1u);
    EXPECT_EQ(cut.pieces[0].count, ground.triangles().size());
    EXPECT_EQ(cut.triangles, ground.triangles());
}

} // namespace
