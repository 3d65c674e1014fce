#pragma once
// Checks shared by the model tests: a mesh's own consistency and which way its faces turn.

#include "platform/render/Mesh.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <string>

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
