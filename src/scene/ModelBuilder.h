#pragma once
// A small toolkit for the game's low-poly models: closed shapes with a few
// sides, each in one flat colour, placed through a stack of transforms and
// merged into one pf::Mesh.
//
// Every shape is closed and wound the way the renderer keeps its faces: a
// triangle (a, b, c) faces where (b − a) × (c − a) points, which is outward.
// A mirroring transform (negative determinant) flips the order back, so a
// mirrored half of a model still faces out.

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pf {
class Mesh;
} // namespace pf

class ModelBuilder {
public:
    ModelBuilder();

    // Shapes added from now on are placed by this transform, applied inside the current one.
    void Push(const glm::mat4& transform);
    void Pop();

    void Box(glm::vec3 centre, glm::vec3 size, glm::vec4 color);
    // A convex outline in the XY plane, counter-clockwise, extruded from z = −depth/2 to depth/2.
    void Extrude(std::span<const glm::vec2> outline, float depth, glm::vec4 color);
    // The profile (radius, y) from bottom to top, turned about Y. A radius of 0
    // ends in a point; otherwise the end is capped flat.
    void Lathe(std::span<const glm::vec2> profile, int sides, glm::vec4 color);
    // A closed counter-clockwise loop in (radius, y), none of it on the axis, turned
    // about Y: rings and doughnuts.
    void LatheLoop(std::span<const glm::vec2> loop, int sides, glm::vec4 color);
    // A tube along the path with a radius per point; ends as in Lathe.
    void Tube(std::span<const glm::vec3> path, std::span<const float> radii, int sides, glm::vec4 color);
    // A tube of two points: cylinder, frustum, or cone when one radius is 0.
    void Cylinder(glm::vec3 from, glm::vec3 to, float radiusFrom, float radiusTo, int sides, glm::vec4 color);
    // A subdivided icosahedron stretched to the radii; `roughness` moves each
    // corner in or out by up to that fraction, the same way every run.
    void Blob(glm::vec3 centre, glm::vec3 radii, int subdivisions, float roughness, glm::vec4 color);

    // Takes out the triangles lying wholly under y = 0 within `radius` of the
    // Y axis: for a model standing where the ground is never lower than its
    // foot, faces nobody can see. The rest of the model is unchanged.
    void DropUnderGround(float radius);
    // Takes out the triangles lying wholly inside another of the model's
    // closed shapes (a leg's top in the body, a blob within a blob): from
    // outside, a face of that shape is always in front of them. A triangle
    // touching, crossing or lying a hair under the shape's surface stays.
    void DropInside();

    size_t vertexCount() const { return vertices_.size(); }
    size_t triangleCount() const { return triangles_.size() / 3; }
    std::shared_ptr<pf::Mesh> Build(std::string name) const;

private:
    using Ring = std::vector<glm::vec3>;
    int vertex(glm::vec3 local, glm::vec4 color);
    void triangle(int a, int b, int c);
    // Quads between consecutive rings (each of n points, or one point for a tip),
    // with flat caps on open ends made of more than one point.
    void rings(const std::vector<Ring>& rings, bool loop, glm::vec4 color);
    float noise();
    // Starts a closed shape: the triangles from here to the next start are its surface.
    void beginShape();
    // Keeps the triangles t (counted in threes of triangles_) for which keep(t) holds.
    template <typename Keep> void keepTriangles(const Keep& keep);

    std::vector<glm::mat4> stack_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec4> colors_;
    std::vector<int> triangles_;
    std::vector<uint32_t> shapeOf_; // per triangle of triangles_, the shape it belongs to
    // Every shape's whole surface as it was made, whatever was dropped since:
    // triangles surface_[shapes_[k]] to surface_[shapes_[k + 1]] (or the end).
    std::vector<int> surface_;
    std::vector<size_t> shapes_;
    uint32_t noiseState_ = 0x9e3779b9u;
};
