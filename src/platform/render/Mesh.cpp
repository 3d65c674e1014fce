/*
 * Guards the arrays of a mesh so that triangles, colours and normals keep matching the vertices.
 * Each setter checks its input before it touches anything, then moves it in and bumps the counters
 * that the change concerns. Vertices have to be set first, since the other arrays are checked
 * against their number.
 */
#include "platform/render/Mesh.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cstring>

namespace pf {
namespace {

// Bit for bit, so that whatever is worked out from the x and z comes out the same.
bool sameFootprint(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i].x, &b[i].x, sizeof(float)) != 0 ||
            std::memcmp(&a[i].z, &b[i].z, sizeof(float)) != 0)
            return false;
    return true;
}

} // namespace

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    // With a highest index of 7, seven vertices are refused and eight accepted. Without triangles
    // maxIndex_ is -1, so even an empty array passes.
    if (static_cast<int>(vertices.size()) <= maxIndex_) {
        Log::Error("Mesh " + name + ": fewer vertices than the triangles use; vertices not set");
        return;
    }
    if (colors_.size() != vertices.size()) colors_.clear();
    if (normals_.size() != vertices.size()) normals_.clear();
    // The old and new positions must be compared before the move below replaces the old ones. A
    // different number of vertices counts as a new footprint too.
    if (!sameFootprint(vertices_, vertices)) ++footprintVersion_;
    vertices_ = std::move(vertices);
    RecalculateBounds();
    ++version_;
    ++geometryVersion_;
}

void Mesh::SetColors(std::vector<glm::vec4> colors) {
    if (!colors.empty() && colors.size() != vertices_.size()) {
        Log::Error("Mesh " + name + ": one colour per vertex is needed; colours not set");
        return;
    }
    colors_ = std::move(colors);
    ++version_;
}

void Mesh::SetColor(size_t index, const glm::vec4& color) {
    // A mesh without colours refuses every index here; SetColors must have filled the array first.
    if (index >= colors_.size()) {
        Log::Error("Mesh " + name + ": no colour " + std::to_string(index) + " to set");
        return;
    }
    colors_[index] = color;
    ++version_;
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    if (!normals.empty() && normals.size() != vertices_.size()) {
        Log::Error("Mesh " + name + ": one normal per vertex is needed; normals not set");
        return;
    }
    normals_ = std::move(normals);
    ++version_;
}

void Mesh::SetTriangles(std::vector<int> triangles) {
    const int count = static_cast<int>(vertices_.size());
    // One pass finds both ends; a world mesh has hundreds of thousands of indexes.
    int lowest = 0;
    // Starting at 0 and -1 lets an empty list pass the checks, even on a mesh without vertices,
    // and puts maxIndex_ back to -1.
    int highest = -1;
    for (int i : triangles) {
        lowest = std::min(lowest, i);
        highest = std::max(highest, i);
    }
    if (triangles.size() % 3 != 0 || lowest < 0 || highest >= count) {
        Log::Error("Mesh " + name +
                   ": triangles must come in threes and name existing vertices; triangles not set");
        return;
    }
    triangles_ = std::move(triangles);
    maxIndex_ = highest;
    ++version_;
    ++geometryVersion_;
    ++footprintVersion_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex rather than from zero keeps the origin out of the box when the
    // mesh lies away from it.
    bounds_.min = bounds_.max = vertices_.front();
    for (const glm::vec3& v : vertices_) {
        bounds_.min = glm::min(bounds_.min, v);
        bounds_.max = glm::max(bounds_.max, v);
    }
}

} // namespace pf
