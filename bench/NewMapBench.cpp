// New worlds of 32 to 256 tiles a side. Each iteration generates into a fresh
// scene; building and tearing down the scene is not timed.

#include "core/Data.h"
#include "core/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/services/Resources.h"
#include "platform/services/SettingsStore.h"
#include "scene/WorldScene.h"
#include "world/CreateMap.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <sys/resource.h>

namespace {

// No frame is run on this engine: the constructor wires the scene by hand, and NewMap is then
// called on it directly.
struct Scene {
    pf::Engine engine;
    CreateMap* map = nullptr;

    explicit Scene(int size) {
        pf::Node& managerNode = engine.CreateNode("Manager");
        managerNode.SetActive(false);
        Manager& manager = managerNode.Add<Manager>();
        Data& data = engine.CreateNode("Data").Add<Data>();
        manager.Data = data;
        data.SetArrayTerrain();
        data.SetArrayUnit();
        data.SetArrayItem();
        data.SetArrayAnimal();
        data.SetArrayRole();
        pf::Node& folder = engine.CreateNode("FolderOriginal");
        BuildWorldScene(engine, manager, folder);
        folder.SetActive(false);
        // A plain pointer into the scene that engine holds; it is good only while this Scene
        // lives.
        map = manager.CreateMap.get();
        map->intWorldSize = size;
    }
};

void BM_NewMap(benchmark::State& state) {
    pf::Prefs().DeleteKey("NoContinent");
    const int size = static_cast<int>(state.range(0));
    uint64_t seed = 1;
    long faults = 0;
    // A running total for the whole process, all threads included, so only the difference of two
    // readings means anything.
    auto minorFaults = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(size);
        // Seeded after the scene is built, so draws made while building cannot shift the world.
        // Each run starts again at seed 1, so the nth world has the same seed at every size.
        pf::Random::Seed(seed++);
        state.ResumeTiming();
        const long before = minorFaults();
        scene->map->NewMap();
        // Reading the result through DoNotOptimize keeps the compiler from dropping work whose
        // outcome nothing else uses.
        benchmark::DoNotOptimize(scene->map->int大陸数);
        faults += minorFaults() - before;
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(size) * size;
    // Pages first touched inside NewMap, per world.
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_NewMap)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);

} // namespace
