// The whole game headless on the simulated clock, as firstfolk-sim runs it:
// simulated seconds per wall second, and the cost of a frame, on fixed
// worlds made here. The sample population of every continent (villages,
// weather, animals) plus N people, either spread over the land of all
// continents or all standing on the avatar's tile, as births crowd them.
// The new world's first hour is timed from firstfolk-sim itself
// (scripts/bench-sim), as its scripted player lives in that program.

#include "core/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/SettingsStore.h"
#include "scene/SampleScene.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/Player.h"
#include "units/UnitPeople.h"
#include "world/CreateMap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A new world in a store of its own, so no saved world is reopened.
struct World {
    pf::Engine engine;
    pf::PhysicsWorld physics{engine};
    Manager* manager = nullptr;

    World(unsigned long long seed, int size) {
        engine.SetHeadless(true); // as firstfolk-sim runs
        char folder[] = "/tmp/firstfolk-bench-XXXXXX";
        if (!mkdtemp(folder) || !pf::Prefs().Open(folder)) std::abort();
        folder_ = folder;
        pf::Random::Seed(seed);
        RegisterSampleScene(engine);
        if (!engine.LoadSceneNow(kSampleScene)) std::abort();
        FindManager(engine)->CreateMap->intWorldSize = size;
        engine.RunFor(0.1f, kFrame); // start-up, and the avatar finds its tile
        manager = FindManager(engine);
        if (!manager || !manager->boolStartGame || !manager->Player->SlotTileEnter) std::abort();
    }
    ~World() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Roles in turn, each person told its tile as placement by a village does.
    void AddPeople(int count, bool oneTile) {
        CreateMap& map = *manager->CreateMap;
        Tile& home = *manager->Player->SlotTileEnter;
        size_t continent = 1, next = 0;
        for (int i = 0; i < count; ++i) {
            Tile* tile = &home;
            if (!oneTile) {
                const auto& land = map.ListListTileContinent[continent];
                tile = land[next % land.size()].get();
                next += 7;
                continent = continent + 1 < map.ListListTileContinent.size() ? continent + 1 : 1;
            }
            UnitPeople& p = *map.PutObject(*tile, "People")->ThisUnitPeople;
            p.SlotTileEnter = *tile;
            p.ThisEnumRole = static_cast<EnumRole>(1 + i % 3);
        }
    }

private:
    std::string folder_;
};

void BM_Sim(benchmark::State& state) {
    const int people = static_cast<int>(state.range(0));
    const bool oneTile = state.range(1) != 0;
    World world(7, 32);
    world.manager->CreateMap->PutDemo();
    world.AddPeople(people, oneTile);
    world.engine.RunFor(2.0f, kFrame); // the crowd sets out
    for (auto _ : state)
        world.engine.RunFor(1.0f, kFrame);
    state.counters["sim_s_per_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["us_per_frame"] = benchmark::Counter(
        60.0 / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The lived-in world of about 300 people, and 400 on one tile.
BENCHMARK(BM_Sim)
    ->ArgNames({"people", "one_tile"})
    ->Args({300, 0})
    ->Args({400, 1})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
// The cost curve: people spread over the world, 100 to 1000.
BENCHMARK(BM_Sim)
    ->ArgNames({"people", "one_tile"})
    ->Args({100, 0})
    ->Args({200, 0})
    ->Args({400, 0})
    ->Args({700, 0})
    ->Args({1000, 0})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// Ground heights of a lived-in world at points anywhere over its land, as
// every walking body asks them.
void BM_GroundHeight(benchmark::State& state) {
    World world(7, 32);
    world.manager->CreateMap->PutDemo();
    world.engine.RunFor(2.0f, kFrame);
    pf::Collider& ground = *world.manager->CreateMap->ColliderMeshWorld;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-2.5f, 5.0f * 32 - 2.5f);
    std::vector<glm::vec2> points(4096);
    for (glm::vec2& p : points)
        p = {place(rng), place(rng)};
    for (auto _ : state)
        for (const glm::vec2& p : points)
            benchmark::DoNotOptimize(ground.groundHeight(p.x, p.y));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_GroundHeight)->Unit(benchmark::kMicrosecond);

} // namespace
