#include "app/SimRun.h"

#include "app/AdvertAudience.h"
#include "app/AutoPlayer.h"
#include "app/InvariantCheck.h"
#include "app/PlayRecord.h"
#include "app/WorldSummary.h"
#include "core/Manager.h"
#include "persistence/Save.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Joystick.h"
#include "scene/SampleScene.h"
#include "units/Player.h"
#include "world/CreateMap.h"

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
#define FIRSTFOLK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIRSTFOLK_ASAN 1
#endif
#endif
#ifdef FIRSTFOLK_ASAN
#include <sanitizer/allocator_interface.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kMinute = 60.0;

// Bytes the program holds allocated now: what grows when something is kept for good,
// whatever the allocator and the sanitizers add on top in the resident figure.
long heapInUse() {
#ifdef FIRSTFOLK_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return static_cast<long>(mallinfo2().uordblks / 1024);
#endif
}

// Bytes the allocator has taken from the system: the heap in use, the freed
// memory it keeps for reuse and, under the address sanitizer, its quarantine
// of freed blocks held back to catch a use after free.
long heapHeld() {
#ifdef FIRSTFOLK_ASAN
    return static_cast<long>(__sanitizer_get_heap_size() / 1024);
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.arena + info.hblkhd) / 1024);
#endif
}

// Resident and peak resident memory in kB, from the kernel's view of this process.
std::pair<long, long> residentMemory() {
    std::ifstream status("/proc/self/status");
    long rss = -1, peak = -1;
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) rss = std::atol(line.c_str() + 6);
        if (line.starts_with("VmHWM:")) peak = std::atol(line.c_str() + 6);
    }
    return {rss, peak};
}

} // namespace

int RunSimulation(pf::Engine& engine, const Options& options, unsigned long long seed, long lastFrame) {
    Manager* first = FindManager(engine);
    if (options.demo) first->CreateMap->PutDemo();
    if (options.stick) first->Player->Joystick->SetInput(options.stick->x, options.stick->y);
    const double start = engine.time().time;
    const double end = start + options.seconds;
    std::optional<AutoPlayer> player;
    if (options.autoplay) player.emplace(engine, seed);
    if (player) player->SetPlayOn(options.playOn);
    // Empty once the scene is reloaded: a new world, started after a clear.
    pf::Ref<Manager> world(first);
    int worlds = 1;
    PlayRecord record;
    AdvertAudience audience;
    InvariantCheck invariants;
    double nextCheck = start + 1.0;
    double nextMinute = start + kMinute;
    double nextSave = start + options.saveEvery;
    double nextMemory = start + options.memoryEvery;
    bool stallTold = false;
    while (engine.time().time < end && (lastFrame < 0 || engine.time().frameCount < lastFrame)) {
        if (player) player->Step(kFrame);
        engine.Frame(kFrame);
        if (player) audience.Watch();
        Manager* manager = FindManager(engine);
        if (!manager) continue;
        const double now = engine.time().time - start;
        if (!world) {
            // What was recorded and checked belongs to the last world, whose
            // flags and people are gone; this one starts from nothing.
            std::printf("  world %d: cleared at t=%.0fs, most people %d, %d stalls; world %d begins at "
                        "t=%.0fs\n",
                        worlds, record.clearedAt(), record.maxPopulation(), record.stalls(), worlds + 1, now);
            world = manager;
            record = PlayRecord();
            invariants = InvariantCheck();
            ++worlds;
        }
        if (options.checkInvariants && engine.time().time >= nextCheck) {
            nextCheck += 1.0;
            if (const std::string broken = invariants.Check(*manager); !broken.empty()) {
                std::printf("  broken at t=%.0fs: %s\n", now, broken.c_str());
                std::fflush(stdout);
                return 3;
            }
        }
        if (options.saveEvery > 0.0f && engine.time().time >= nextSave) {
            if (!manager->Save->SaveAll()) return 1;
            nextSave += options.saveEvery;
        }
        if (options.memoryEvery > 0.0f && engine.time().time >= nextMemory) {
            const auto [rss, peak] = residentMemory();
            size_t people = 0;
            for (const auto& list : manager->CreateMap->ListListPeopleContinent)
                people += list.size();
            std::printf("  memory t=%.0fs: rss %ld kB, peak %ld kB, heap %ld kB, held %ld kB, world %d, "
                        "people %zu, objects %zu\n",
                        engine.time().time, rss, peak, heapInUse(), heapHeld(), worlds, people,
                        pf::ObjectTable::LiveCount());
            std::fflush(stdout);
            nextMemory += options.memoryEvery;
        }
        if (!player) continue;
        record.Watch(*manager, now);
        if (record.stillFor(now) >= PlayRecord::kStallSeconds && !stallTold) {
            std::printf("  stall: nothing has changed since t=%.0fs\n", now - record.stillFor(now));
            stallTold = true;
        } else if (record.stillFor(now) < PlayRecord::kStallSeconds) {
            stallTold = false;
        }
        if (engine.time().time >= nextMinute) {
            nextMinute += kMinute;
            std::printf("%s\n", PlayRecord::MinuteLine(*manager, now).c_str());
        }
        if (record.cleared() && !options.playOn) break;
    }
    std::printf("  simulated: %.1f s in %ld frames\n", engine.time().time, engine.time().frameCount);
    const Manager* manager = FindManager(engine);
    if (!manager) return 1;
    PrintEndSummary(*manager);
    if (player)
        std::printf(
            "  autoplayer: %d taps, %d weather turned, %d summons, %d climate resets, %d adverts, %d stalls, "
            "most people at once %d\n",
            player->taps(), player->steered(), player->summons(), player->resets(), player->adverts(),
            record.stalls(), record.maxPopulation());
    if (player && options.playOn) std::printf("  played on: %d new worlds\n", player->newWorlds());
    if (options.save) {
        if (!manager->Save->SaveAll()) return 1;
        std::printf("  saved: %d people\n", pf::Prefs().GetInt("INTCOUNTPEOPLE"));
    }
    // The run's record is the last line, for scripts.
    if (player) std::printf("%s\n", record.Json(*manager, seed, engine.time().time - start).c_str());
    return 0;
}
