/*
 * Checks how a mesh keeps its version counters and bounds in step with edits, and how it refuses
 * arrays that do not fit. The fixture builds a mesh of four vertices and two triangles and
 * collects log lines, so a refused edit can be counted by its message. The expected versions build
 * on the three setter calls in the fixture's constructor. A last case checks that an instantiated
 * node shares its template's mesh.
 */
#include "platform/render/Mesh.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class MeshTest : public ::testing::Test {
protected:
    MeshTest() {
        // The sink holds this fixture's address, so the destructor must remove it before errors
        // goes away. It keeps lines of every level, not just errors.
        pf::Log::SetSink([this](pf::Log::Level, std::string_view line) { errors.emplace_back(line); });
        mesh.name = "World";
        // Vertices go first because colours and triangles are checked against their number: four
        // colours, and corner indices from 0 to 3.
        mesh.SetVertices({{0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {5, 2, 5}});
        mesh.SetColors(std::vector<glm::vec4>(4, glm::vec4(0.0f)));
        mesh.SetTriangles({0, 2, 1, 1, 2, 3});
    }
    ~MeshTest() override { pf::Log::SetSink(nullptr); }
    pf::Mesh mesh;
    std::vector<std::string> errors;
};

TEST_F(MeshTest, EveryChangeBumpsTheVersionAndVerticesMoveTheBounds) {
    // One step for each setter call in the constructor.
    EXPECT_EQ(mesh.version(), 3u);
    EXPECT_EQ(mesh.geometryVersion(), 2u); // vertices and triangles, not the colours
    EXPECT_EQ(mesh.bounds().min, glm::vec3(0, 0, 0));
    EXPECT_EQ(mesh.bounds().max, glm::vec3(5, 2, 5));

    std::vector<glm::vec3> raised = mesh.vertices();
    // Vertex 0 drops from 0 to -1.5, so only the lower bound's y may change.
    raised[0].y = -1.5f;
    mesh.SetVertices(raised);
    EXPECT_EQ(mesh.version(), 4u);
    EXPECT_EQ(mesh.geometryVersion(), 3u);
    EXPECT_EQ(mesh.bounds().min, glm::vec3(0, -1.5f, 0));
    EXPECT_EQ(mesh.colors().size(), 4u); // same count: the colours stay

    std::vector<glm::vec4> colours = mesh.colors();
    colours[3] = {1, 0, 0, 1};
    mesh.SetColors(colours);
    EXPECT_EQ(mesh.version(), 5u);
    EXPECT_EQ(mesh.geometryVersion(), 3u); // a colour edit leaves the ground as it is
    EXPECT_EQ(mesh.colors()[3], glm::vec4(1, 0, 0, 1));

    // Setting a single colour counts as one change, just like replacing the whole array, and
    // leaves the other colours alone.
    mesh.SetColor(1, {0, 1, 0, 1});
    EXPECT_EQ(mesh.version(), 6u);
    EXPECT_EQ(mesh.geometryVersion(), 3u);
    EXPECT_EQ(mesh.colors()[1], glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(mesh.colors()[3], glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(errors.empty());
}

// What the triangles cover seen from above: heights alone leave it.
TEST_F(MeshTest, TheFootprintMovesOnWithSidewaysMovesAndTrianglesButNotWithHeights) {
    // Later values are compared with this start, so the case does not depend on what the
    // constructor's calls added.
    const uint64_t start = mesh.footprintVersion();
    std::vector<glm::vec3> v = mesh.vertices();
    v[3].y = 7.0f;
    mesh.SetVertices(v);
    EXPECT_EQ(mesh.footprintVersion(), start);
    // An ordinary float comparison calls 0.0 and -0.0 equal, so the step expected here means the
    // bits are compared.
    v[0].x = -0.0f; // the same number, another bit pattern
    mesh.SetVertices(v);
    EXPECT_EQ(mesh.footprintVersion(), start + 1);
    v[2].z = 6.0f;
    mesh.SetVertices(v);
    EXPECT_EQ(mesh.footprintVersion(), start + 2);
    // No triangle uses the added vertex, yet a changed vertex count alone moves the footprint on.
    v.push_back({1, 1, 1});
    mesh.SetVertices(v);
    EXPECT_EQ(mesh.footprintVersion(), start + 3);
    mesh.SetTriangles({0, 2, 1});
    EXPECT_EQ(mesh.footprintVersion(), start + 4);
}

TEST_F(MeshTest, ArraysThatDoNotFitTheMeshAreRefused) {
    const uint64_t version = mesh.version();
    mesh.SetTriangles({0, 1});    // not a whole triangle
    mesh.SetTriangles({0, 1, 4}); // no vertex 4
    mesh.SetTriangles({0, -1, 2});
    mesh.SetColors(std::vector<glm::vec4>(3, glm::vec4(1.0f)));
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}); // the triangles use vertex 3
    mesh.SetColor(4, glm::vec4(1.0f));                   // no vertex 4
    // Six refused calls, one logged line each; the checks below make sure none of them was partly
    // applied.
    EXPECT_EQ(errors.size(), 6u);
    EXPECT_EQ(mesh.version(), version);
    EXPECT_EQ(mesh.geometryVersion(), 2u);
    EXPECT_EQ(mesh.triangles().size(), 6u);
    EXPECT_EQ(mesh.vertices().size(), 4u);
    EXPECT_EQ(mesh.colors()[0], glm::vec4(0.0f));
}

TEST(MeshFilterTest, CopiesOfATemplateShareItsMesh) {
    pf::Engine engine;
    pf::Node& original = engine.CreateNode("TransformMeshWorld");
    pf::MeshFilter& filter = original.Add<pf::MeshFilter>();
    filter.mesh = std::make_shared<pf::Mesh>();
    pf::Node& copy = engine.Instantiate(original);
    // Stops the test here if the component was not copied, since the next line dereferences it.
    ASSERT_NE(copy.Get<pf::MeshFilter>(), nullptr);
    // Compares the pointers, not the contents: both filters must hold the very same mesh, so an
    // edit through one is seen through the other.
    EXPECT_EQ(copy.Get<pf::MeshFilter>()->mesh, filter.mesh);
}

} // namespace
