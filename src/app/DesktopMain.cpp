// firstfolk: the game in a desktop window. main only wires things up: the
// store, the seed, the engine, the SDL backend and the scene; then the frame
// loop on the real clock (or on a fixed 1/60 s step for screenshots, scripted
// runs and the bench).

#include "app/AutoPlayer.h"
#include "app/FrameBench.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/ScriptedInput.h"
#include "core/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Program.h"
#include "platform/core/Random.h"
#include "platform/desktop/SdlBackend.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/FrameStats.h"
#include "platform/render/Screen.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/StandInRewardedAds.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ui.h"
#include "scene/SampleScene.h"
#include "units/Player.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Runs after the frame loop, while the engine still holds the scene. A missing avatar or node is
// reported as none rather than left out, so whoever reads the output can tell it from an option
// that was not given.
void printState(const pf::Engine& engine, const Options& o) {
    if (o.printAvatar) {
        const Manager* manager = FindManager(engine);
        const Player* player = manager ? manager->Player.get() : nullptr;
        if (player) {
            const glm::vec3 p = player->node().position();
            std::printf("avatar %.3f %.3f %.3f\n", static_cast<double>(p.x), static_cast<double>(p.y),
                        static_cast<double>(p.z));
        } else {
            std::printf("avatar none\n");
        }
    }
    for (const std::string& path : o.printRects) {
        const pf::Node* node = engine.Find(path);
        if (!node) {
            std::printf("rect %s none\n", path.c_str());
            continue;
        }
        const pf::Rect r = pf::Ui::ScreenRect(*node);
        const pf::Label* label = node->Get<pf::Label>();
        const bool shown = pf::Ui::Visible(*node);
        // The text comes last, so spaces in it cannot shift the fields before it; a node without a
        // label ends in an empty text.
        std::printf("rect %s %.1f %.1f %.1f %.1f %d %s\n", path.c_str(), static_cast<double>(r.x),
                    static_cast<double>(r.y), static_cast<double>(r.width), static_cast<double>(r.height),
                    shown ? 1 : 0, label ? label->text.c_str() : "");
    }
}

} // namespace

int main(int argc, char** argv) {
    pf::Program::SetName("firstfolk");
    Options options;
    // Parse gives 0 to go on, 1 once the help is printed and 2 for a bad command line; here 1
    // becomes exit status 0.
    if (const int r = Options::Parse(Program::Desktop, argc, argv, options)) return r == 1 ? 0 : 2;
    std::vector<InputScript::Line> lines;
    if (!options.inputScript.empty() && !InputScript::Read(options.inputScript, lines)) return 2;
    ScriptedInput script(std::move(lines));

    pf::SettingsStore& store = pf::Prefs();
    if (!store.Open(pf::SettingsStore::ResolveFolder(options.dataDir))) return 1;
    // Seeding comes before the scene is loaded, so random numbers drawn from there on follow the
    // seed. Without --seed nothing is seeded here and the autoplayer gets 0.
    if (options.seed) pf::Random::Seed(*options.seed);
    const unsigned long long seed = options.seed.value_or(0);

    const bool fixedStep = !options.screenshot.empty() || !options.inputScript.empty() || options.bench > 0;
    // The backend outlives the engine: the scene's off-screen images are released into its context.
    pf::desktop::SdlBackend backend;
    pf::desktop::SdlBackend::Options backendOptions;
    // On the fixed step the game's time does not depend on how long a frame takes, so there is no
    // need to wait for the display.
    backendOptions.vsync = !fixedStep;
    backendOptions.waitForPictures = options.bench > 0;
    backendOptions.audio = options.audio;
    backendOptions.title = "Firstfolk";
    if (!backend.Open(backendOptions)) return 1;

    // No advert network here: the stand-in advert serves, and outlives the scene that holds its adverts.
    pf::StandInRewardedAds ads;
    pf::SetRewardedAds(&ads);

    pf::Engine engine;
    pf::PhysicsWorld physics(engine);
    engine.SetBackend(&backend);
    RegisterSampleScene(engine);
    if (!engine.LoadSceneNow(kSampleScene)) return 1;

    // Closing the window or leaving the game keeps everything since the last save.
    backend.SetOnLeave([](pf::Engine& e) { SaveWorldNow(e); });

    std::optional<AutoPlayer> autoplayer;
    if (options.autoplay) autoplayer.emplace(engine, seed);
    // Both objects are captured by reference and have to live as long as frames run. The
    // autoplayer steps first, so a script command due in the same frame is applied after it.
    backend.SetAfterInput([&](pf::Engine& e) {
        if (autoplayer) autoplayer->Step(e.time().unscaledDeltaTime);
        script.Apply(e);
    });

    constexpr float kStep = 1.0f / 60.0f;
    constexpr long kWarmUp = 60;
    // The first mode that applies wins: a screenshot, then the bench, then a script, which ends
    // with its last command. In plain play it is -1, which no frame number matches, so only a
    // request to quit ends the loop.
    const long lastFrame = !options.screenshot.empty() ? options.frames
                           : options.bench > 0         ? kWarmUp + options.bench
                           : !script.empty()           ? script.lastFrame()
                                                       : -1;
    FrameBench bench;
    double previous = backend.Now();
    while (!backend.quitRequested()) {
        // The number of the frame about to run, hence one more than the count so far.
        const long frame = engine.time().frameCount + 1;
        // Asked for before Frame runs, since the picture wanted is the one that call draws.
        if (frame == lastFrame && !options.screenshot.empty()) backend.RequestScreenshot(options.screenshot);
        const double start = backend.Now();
        // On the real clock a step is the time between the starts of two frames, so whatever Idle
        // waited is counted in the next one.
        engine.Frame(fixedStep ? kStep : static_cast<float>(start - previous));
        previous = start;
        if (options.bench > 0) {
            if (frame > kWarmUp) bench.Add(start, backend.marks());
            // Clears the counts once the last warm-up frame is drawn, so that the draw totals
            // cover the same frames as the timings.
            if (frame == kWarmUp) pf::FrameStats::Reset();
            // Sleeps for what is left of the pace: a frame done after 0.03 s of 0.1 s waits 0.07 s
            // more. A frame that overran gives a negative duration, which does not sleep.
            std::this_thread::sleep_for(
                std::chrono::duration<double>(start + FrameBench::kPaceSeconds - backend.Now()));
        }
        if (frame == lastFrame) break;
        backend.Idle();
    }

    // A start that stopped stays on screen, with its notice, until the window closes.
    const Manager* manager = FindManager(engine);
    const bool started = manager && manager->boolStartGame;
    printState(engine, options);
    // Summary needs at least one timed frame, and there is none outside the bench or when the
    // window is closed during the warm-up.
    if (bench.frames() > 0) {
        std::printf("%s\n", bench.Summary(pf::Screen::width(), pf::Screen::height()).c_str());
        const pf::FrameStats::Totals& t = pf::FrameStats::totals();
        // At least 1, so that the averages below never divide by zero.
        const double frames = static_cast<double>(std::max<uint64_t>(t.frames, 1));
        std::printf("drawn: %.0f draws, %.0f triangles a frame in the 3D pass\n",
                    static_cast<double>(t.draws) / frames, static_cast<double>(t.triangles) / frames);
    }
    backend.StoreWindowSize();
    // The store is flushed even when the run has failed, and its result is looked at last: a
    // failed screenshot or a game that did not start gives 1 either way.
    const bool flushed = store.Flush();
    if (backend.screenshotFailed() || !started) return 1;
    return flushed ? 0 : 1;
}
