// One physics step over a world of tile triggers, a ground mesh, terrain
// objects' touch ranges and walking units, as the game has them.

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

namespace {

// Walks at people's speed and turns back at the border of its square.
struct Wanderer : pf::Component {
    glm::vec3 direction{1.0f, 0.0f, 0.0f};
    float low = 0.0f, limit = 0.0f, speed = 2.0f;
    void FixedUpdate() {
        pf::Rigidbody& body = *node().Get<pf::Rigidbody>();
        glm::vec3 p = body.position() + direction * speed * 0.02f;
        // The turn is judged on the next position, which is still taken, so a walker oversteps the
        // border before it comes back. With limit 7.5 and speed 2, one at x 7.48 heading along +x
        // goes to 7.52, flips, and is sent to 7.48 on the next step if nothing else moves it.
        if (p.x < low || p.x > limit) direction.x = -direction.x;
        if (p.z < low || p.z > limit) direction.z = -direction.z;
        body.MovePosition(p);
    }
};

// The caller sets size, radius or mesh on the returned reference. A node may be given several
// colliders this way, as the units are.
pf::Collider& addShape(pf::Node& n, pf::Collider::Shape shape, bool trigger) {
    pf::Collider& c = n.Add<pf::Collider>();
    c.shape = shape;
    c.isTrigger = trigger;
    return c;
}

// A grid mesh with one vertex per tile corner and gentle relief.
std::shared_ptr<pf::Mesh> groundMesh(int n, std::mt19937& rng) {
    std::uniform_int_distribution<int> altitude(0, 3);
    std::vector<glm::vec3> v;
    // The half-tile offset puts the centre of tile x at 5x, where the tile nodes stand. With n = 3
    // the corners run from -2.5 to 12.5, 16 vertices in all.
    for (int x = 0; x <= n; ++x)
        for (int z = 0; z <= n; ++z)
            v.push_back({5.0f * x - 2.5f, 1.6666666f * static_cast<float>(altitude(rng)), 5.0f * z - 2.5f});
    std::vector<int> t;
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z) {
            // Vertices were pushed with z running fastest, so a step in z adds 1 and a step in x
            // adds n + 1. For n = 3, x = 1, z = 2 this gives a = 6, b = 7, c = 10, d = 11. Both
            // triangles are wound the same way; swapping two indices of one would turn its face
            // over.
            const int a = x * (n + 1) + z, b = a + 1, c = a + n + 1, d = c + 1;
            t.insert(t.end(), {a, b, c, c, b, d});
        }
    auto mesh = std::make_shared<pf::Mesh>();
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(t));
    return mesh;
}

void BM_PhysicsStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int units = static_cast<int>(state.range(1));
    pf::Engine engine;
    pf::PhysicsWorld physics(engine);
    // One generator with a fixed seed feeds the relief, the stones and the walkers in turn, so
    // runs with the same arguments build the same world. An extra draw shifts all that follow it.
    std::mt19937 rng(7);

    pf::Node& world = engine.CreateNode("World");
    addShape(world, pf::Collider::Shape::Mesh, false).SetMesh(groundMesh(n, rng));
    pf::Node& catcher = engine.CreateNode("Catcher");
    // A solid floor well below the lowest ground at y 0, so a body that leaves the mesh lands on
    // something.
    catcher.SetPosition({0, -30, 0});
    addShape(catcher, pf::Collider::Shape::Box, false).size = {10000, 2, 10000};

    std::uniform_int_distribution<int> coin(0, 3);
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z) {
            pf::Node& tile = engine.CreateNode(std::to_string(x) + "/" + std::to_string(z));
            tile.SetPosition({5.0f * x, 0.0f, 5.0f * z});
            addShape(tile, pf::Collider::Shape::Box, true).size = {5, 4, 5};
            if (coin(rng) == 0) { // about a quarter of the tiles hold a terrain object
                pf::Node& object = engine.CreateNode("Stone", &tile);
                pf::Node& range = engine.CreateNode("ColliderCheck", &object);
                addShape(range, pf::Collider::Shape::Sphere, true).radius = 1.5f;
            }
        }

    // Walkers start between the first and last tile centres, half a tile inside the mesh edge: 0
    // to 155 for n = 32, where the ground reaches 157.5.
    std::uniform_real_distribution<float> where(0.0f, 5.0f * (n - 1));
    std::uniform_real_distribution<float> turn(-1.0f, 1.0f);
    for (int i = 0; i < units; ++i) {
        pf::Node& unit = engine.CreateNode("People");
        unit.SetPosition({where(rng), 5.0f, where(rng)});
        unit.Add<pf::Rigidbody>();
        addShape(unit, pf::Collider::Shape::Sphere, true).radius = 0.5f;
        addShape(unit, pf::Collider::Shape::Box, false).size = {0.6f, 1.8f, 0.6f};
        pf::Node& range = engine.CreateNode("ColliderCheck", &unit);
        addShape(range, pf::Collider::Shape::Sphere, true).radius = 1.0f;
        Wanderer& w = unit.Add<Wanderer>();
        // The small push along x keeps normalize from a zero vector when both draws are 0.
        w.direction = glm::normalize(glm::vec3(turn(rng), 0.0f, turn(rng)) + glm::vec3(0.01f, 0.0f, 0.0f));
        w.limit = 5.0f * (n - 1);
    }

    engine.Frame(0.02f); // everything joins and settles
    for (auto _ : state)
        engine.Frame(0.02f);
    // Both counts are as they stand after the last step, not averages over the run.
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
    state.counters["contacts"] = static_cast<double>(physics.contactCount());
}

// A fixed count of steps, so that runs compare the same stretch of walking.
BENCHMARK(BM_PhysicsStep)
    ->Args({32, 50})
    ->Args({32, 200})
    ->Args({128, 50})
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

// A crowd packed on and around one tile of a 3 x 3 world, as births leave
// them: each person a solid box and a touch range, wandering at walking
// speed over the middle tile.
void BM_PhysicsCrowd(benchmark::State& state) {
    const int people = static_cast<int>(state.range(0));
    pf::Engine engine;
    pf::PhysicsWorld physics(engine);
    std::mt19937 rng(7);

    pf::Node& world = engine.CreateNode("World");
    addShape(world, pf::Collider::Shape::Mesh, false).SetMesh(groundMesh(3, rng));
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z) {
            pf::Node& tile = engine.CreateNode(std::to_string(x) + "/" + std::to_string(z));
            tile.SetPosition({5.0f * x, 0.0f, 5.0f * z});
            addShape(tile, pf::Collider::Shape::Box, true).size = {5, 4, 5};
        }
    // The middle tile is centred on 5, so its square runs from 2.5 to 7.5; low and limit below
    // turn the walkers back at the same square.
    std::uniform_real_distribution<float> where(2.5f, 7.5f);
    std::uniform_real_distribution<float> turn(-1.0f, 1.0f);
    std::uniform_real_distribution<float> pace(0.5f, 2.0f);
    for (int i = 0; i < people; ++i) {
        pf::Node& unit = engine.CreateNode("People");
        unit.SetPosition({where(rng), 5.0f, where(rng)});
        unit.Add<pf::Rigidbody>();
        addShape(unit, pf::Collider::Shape::Box, false).size = {0.6f, 1.0f, 0.6f};
        pf::Node& range = engine.CreateNode("ColliderCheck", &unit);
        addShape(range, pf::Collider::Shape::Sphere, true).radius = 1.2f;
        Wanderer& w = unit.Add<Wanderer>();
        w.direction = glm::normalize(glm::vec3(turn(rng), 0.0f, turn(rng)) + glm::vec3(0.01f, 0.0f, 0.0f));
        w.low = 2.5f;
        w.limit = 7.5f;
        w.speed = pace(rng);
    }

    engine.Frame(0.02f);
    for (auto _ : state)
        engine.Frame(0.02f);
    state.counters["contacts"] = static_cast<double>(physics.contactCount());
}

BENCHMARK(BM_PhysicsCrowd)->Arg(100)->Arg(400)->Iterations(100)->Unit(benchmark::kMicrosecond);

} // namespace
