#pragma once
// A triangle mesh as the renderer and the mesh collider read it. Every
// accepted change bumps version(), which tells the renderer to upload again.
// The arrays are checked as they are set, so a reader can index them
// without checks: triangles come in threes and name existing vertices, and
// colours and normals are either absent or one per vertex. A set that would
// break this is refused with one error line and leaves the mesh unchanged.
// Meshes are shared through std::shared_ptr between their holders.

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace pf {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

class Mesh {
public:
    std::string name;
    // False for a model the camera always holds up close (the avatar it
    // follows): it is drawn as it is at every size, with no far copies.
    bool farCopies = true;

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<glm::vec4>& colors() const { return colors_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const Bounds& bounds() const { return bounds_; }
    uint64_t version() const { return version_; }
    // Moves on with the vertices and triangles only, not with colours or normals.
    uint64_t geometryVersion() const { return geometryVersion_; }
    // Moves on with the triangles and with the vertices' x or z, not when
    // vertices only rise or fall: what the triangles cover seen from above.
    uint64_t footprintVersion() const { return footprintVersion_; }

    // Also recalculates the bounds. Colours or normals of another length are dropped.
    void SetVertices(std::vector<glm::vec3> vertices);
    void SetColors(std::vector<glm::vec4> colors);
    // One vertex's colour, in place: a ground edit changes five of thousands.
    void SetColor(size_t index, const glm::vec4& color);
    void SetNormals(std::vector<glm::vec3> normals);
    void SetTriangles(std::vector<int> triangles);
    void RecalculateBounds();

private:
    std::vector<glm::vec3> vertices_;
    std::vector<int> triangles_;
    std::vector<glm::vec4> colors_;
    std::vector<glm::vec3> normals_;
    int maxIndex_ = -1; // highest vertex the triangles use, kept by SetTriangles
    Bounds bounds_;
    uint64_t version_ = 0;
    uint64_t geometryVersion_ = 0;
    uint64_t footprintVersion_ = 0;
};

} // namespace pf
