// firstfolk-sim: the game's scene without a window, on the simulated clock.
// main only wires things up: the store, the seed, the engine and the scene;
// the play itself is RunSimulation's.

#include "app/InputScript.h"
#include "app/Options.h"
#include "app/ScriptedInput.h"
#include "app/SimRun.h"
#include "app/WorldDump.h"
#include "app/WorldSummary.h"
#include "core/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Program.h"
#include "platform/core/Random.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/ScriptedRewardedAds.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/SettingsStore.h"
#include "scene/SampleScene.h"
#include "world/CreateMap.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        pf::Log::Error("cannot write " + path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    pf::Program::SetName("firstfolk");
    Options options;
    if (const int r = Options::Parse(Program::Sim, argc, argv, options)) return r == 1 ? 0 : 2;

    pf::SettingsStore& store = pf::Prefs();
    if (!store.Open(pf::SettingsStore::ResolveFolder(options.dataDir))) return 1;
    // A run without --seed still has one, so that its record names it.
    const unsigned long long seed = options.seed ? *options.seed : std::random_device{}();
    pf::Random::Seed(seed);

    // The headless advert service answers no load, as no network would here; it outlives the scene.
    pf::ScriptedRewardedAds ads;
    pf::SetRewardedAds(&ads);
    std::vector<InputScript::Line> lines;
    if (!options.inputScript.empty() && !InputScript::Read(options.inputScript, lines)) return 2;
    ScriptedInput script(std::move(lines));
    // A script's commands land where a window's input would, after the starts and before the physics steps.
    pf::HeadlessBackend backend;
    backend.SetAfterInput([&script](pf::Engine& e) { script.Apply(e); });

    pf::Engine engine;
    engine.SetHeadless(true);
    if (!script.empty()) engine.SetBackend(&backend);
    pf::PhysicsWorld physics(engine);
    RegisterSampleScene(engine);
    if (!engine.LoadSceneNow(kSampleScene)) return 1;
    if (options.size || !options.dumpWorld.empty()) {
        const Manager* loaded = FindManager(engine);
        CreateMap* map = loaded ? loaded->CreateMap.get() : nullptr;
        if (!map) {
            pf::Log::Error("the scene has no world");
            return 1;
        }
        if (options.size) {
            if (*options.size < map->int区画Min) {
                std::fprintf(stderr, "firstfolk-sim: --size must be at least %d\n", map->int区画Min);
                return 2;
            }
            map->intWorldSize = *options.size;
        }
    }

    // Start-up runs before the first frame's updates; a dump wants start-up
    // alone, so its frame lets no time pass.
    engine.Frame(options.dumpWorld.empty() ? 1.0f / 60.0f : 0.0f);
    Manager* manager = FindManager(engine);
    if (!manager || !manager->boolStartGame) {
        pf::Log::Error("start-up stopped; see the line above");
        return 1;
    }
    PrintStartSummary(*manager);

    if (!options.dumpWorld.empty()) {
        if (!writeFile(options.dumpWorld, DumpWorld(*manager->CreateMap))) return 1;
        std::printf("  world written to %s\n", options.dumpWorld.c_str());
        return store.Flush() ? 0 : 1;
    }

    const int status = RunSimulation(engine, options, seed, script.lastFrame());
    if (!store.Flush()) return 1;
    return status;
}
