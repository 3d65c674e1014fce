#pragma once
// Checks shared by the model tests: a mesh's own consistency and which way its faces turn;
// and a stand-in for the ground.

#include "platform/render/Mesh.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The volume enclosed, counted positive when every face turns outward: a
// triangle (a, b, c) faces where (b − a) × (c − a) points.
inline float SignedVolume(const pf::Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    double sum = 0.0;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        sum += glm::dot(v[t[i]], glm::cross(v[t[i + 1]], v[t[i + 2]]));
    return static_cast<float>(sum / 6.0);
}

inline void ExpectDrawable(const pf::Mesh& mesh, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(mesh.triangles().empty());
    EXPECT_EQ(mesh.triangles().size() % 3, 0u);
    EXPECT_EQ(mesh.colors().size(), mesh.vertices().size());
    for (int i : mesh.triangles()) {
        ASSERT_GE(i, 0);
        ASSERT_LT(i, static_cast<int>(mesh.vertices().size()));
    }
    for (const glm::vec4& c : mesh.colors()) {
        ASSERT_EQ(c.a, 1.0f);
        ASSERT_TRUE(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1);
    }
    EXPECT_GT(SignedVolume(mesh), 0.0f);
}

// A height field of n × n squares of side 5 from the origin, two triangles
// each, wound as the world's ground is (clockwise seen from above), in one
// colour; its height rises by riseX and riseZ a square.
inline pf::Mesh HeightField(int n, const glm::vec4& colour, float riseX = 0.0f, float riseZ = 0.0f) {
    std::vector<glm::vec3> v;
    std::vector<int> t;
    for (int x = 0; x <= n; ++x)
        for (int z = 0; z <= n; ++z)
            v.push_back({5.0f * x, riseX * x + riseZ * z, 5.0f * z});
    const auto at = [n](int x, int z) { return x * (n + 1) + z; };
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z)
            t.insert(t.end(),
                     {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z), at(x + 1, z + 1), at(x + 1, z)});
    pf::Mesh m;
    m.name = "Ground";
    m.SetVertices(v);
    m.SetColors(std::vector<glm::vec4>(v.size(), colour));
    m.SetTriangles(t);
    return m;
}
