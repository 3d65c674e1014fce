// The whole save load: any bytes as the store file of an 8 x 8 world's
// player. Start-up rebuilds the saved world or refuses it and makes a new
// one; either way the game then runs and saves.

#include "FuzzScratch.h"

#include "core/Manager.h"
#include "persistence/Save.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/core/Random.h"
#include "platform/services/SettingsStore.h"
#include "scene/SampleScene.h"
#include "world/CreateMap.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Small enough for thousands of starts a minute; the corpus holds saves of this size.
constexpr int kWorldSize = 8;
constexpr float kFrame = 1.0f / 60.0f;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static pf::Engine engine;
    static pf::PhysicsWorld physics(engine);
    static const bool registered = (RegisterSampleScene(engine), true);
    (void)registered;

    const std::filesystem::path folder = fuzz::Scratch() / "store";
    std::filesystem::create_directories(folder);
    fuzz::WriteOnly(folder / "settings.txt", data, size);
    pf::SettingsStore& store = pf::Prefs();
    if (!store.Open(folder)) std::abort();
    pf::Log::SetFile({});
    pf::Random::Seed(1);

    if (!engine.LoadSceneNow(kSampleScene)) std::abort();
    FindManager(engine)->CreateMap->intWorldSize = kWorldSize;
    for (int i = 0; i < 3; ++i)
        engine.Frame(kFrame);
    Manager* manager = FindManager(engine);
    if (!manager || !manager->boolStartGame) std::abort();
    if (!manager->Save->SaveAll()) std::abort();
    return 0;
}
