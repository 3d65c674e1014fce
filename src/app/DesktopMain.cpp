// firstfolk: the game in a desktop window. main only wires things up: the
// store, the seed, the engine, the SDL backend and the scene; then the frame
// loop on the real clock (or on a fixed 1/60 s step for screenshots, scripted
// runs and the bench).

#include "app/BenchSummary.h"
#include "core/Manager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/core/Random.h"
#include "platform/services/RewardedAds.h"
#include "platform/render/Screen.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/StandInRewardedAds.h"
#include "platform/ui/Ui.h"
#include "platform/desktop/SdlBackend.h"
#include "scene/SampleScene.h"
#include "units/Player.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage = R"(usage: firstfolk [options]
Plays Firstfolk in a window.

  --seed N              seed the game's random numbers (default: a fresh seed)
  --data-dir DIR        folder of the settings store and log
                        (default $FIRSTFOLK_DATA_DIR, $XDG_DATA_HOME/firstfolk or ~/.local/share/firstfolk)
  --screenshot FILE     render --frames frames on a fixed 1/60 s step, write the last one
                        to FILE as PNG and quit
  --frames N            frames for --screenshot (default 60)
  --input-script FILE   drive the game from FILE on the fixed step (see below)
  --bench N             run N frames of the full scene on the fixed step (after 60 to
                        warm up) and print the median, mean and 95th percentile frame
                        time (update and render) in ms
  --print-avatar        at exit, print "avatar X Y Z": the avatar's world position
  --print-rect PATH     at exit, print "rect PATH X Y W H SHOWN TEXT": the screen
                        rectangle of the node at PATH (pixels, origin bottom left),
                        whether it is shown, and its label's text; may be repeated
  --no-audio            do not open the sound device
  --help                show this text

Input script: one command per line, '#' starts a comment.
  FRAME H V             from frame FRAME on, hold the stick at (H, V), each in -1..1
  FRAME tap NODE_PATH   at frame FRAME, tap the button of the node at NODE_PATH
                        (names separated by '/', from a root node)
Frames count from 1. Window keys: F11 full screen; WASD or arrows walk, Shift dashes.
)";

struct ScriptLine {
    long frame = 0;
    bool tap = false;
    float h = 0.0f, v = 0.0f;
    std::string path;
};

struct Options {
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string screenshot;
    long frames = 60;
    std::string inputScript;
    long bench = 0;
    bool printAvatar = false;
    std::vector<std::string> printRects;
    bool audio = true;
};

template <class T> bool parseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// 0: run; 1: printed help; 2: bad arguments.
int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 1;
        }
        if (arg == "--print-avatar") {
            o.printAvatar = true;
            continue;
        }
        if (arg == "--no-audio") {
            o.audio = false;
            continue;
        }
        const bool known = arg == "--seed" || arg == "--data-dir" || arg == "--screenshot" ||
                           arg == "--frames" || arg == "--input-script" || arg == "--bench" ||
                           arg == "--print-rect";
        if (!known) {
            std::fprintf(stderr, "firstfolk: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "firstfolk: %s needs a value\n", argv[i]);
            return 2;
        }
        const std::string_view value = argv[++i];
        bool ok = !value.empty();
        if (arg == "--seed") {
            unsigned long long seed = 0;
            ok = parseNumber(value, seed);
            o.seed = seed;
        } else if (arg == "--data-dir") {
            o.dataDir = value;
        } else if (arg == "--screenshot") {
            o.screenshot = value;
        } else if (arg == "--frames") {
            ok = parseNumber(value, o.frames) && o.frames >= 1;
        } else if (arg == "--input-script") {
            o.inputScript = value;
        } else if (arg == "--bench") {
            ok = parseNumber(value, o.bench) && o.bench >= 1;
        } else if (arg == "--print-rect") {
            o.printRects.emplace_back(value);
        }
        if (!ok) {
            std::fprintf(stderr, "firstfolk: bad value for %s: %s\n", argv[i - 1], argv[i]);
            return 2;
        }
    }
    return 0;
}

bool readScript(const std::string& path, std::vector<ScriptLine>& out) {
    std::ifstream file(path);
    if (!file) {
        pf::Log::Error("cannot read the input script " + path);
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frame, first, second, extra;
        if (!(words >> frame)) continue;
        words >> first >> second >> extra;
        ScriptLine s;
        bool ok =
            parseNumber(std::string_view(frame), s.frame) && s.frame >= 1 && !second.empty() && extra.empty();
        if (ok && first == "tap") {
            s.tap = true;
            s.path = second;
        } else if (ok) {
            ok = parseNumber(std::string_view(first), s.h) && parseNumber(std::string_view(second), s.v);
        }
        if (!ok) {
            pf::Log::Error("" + path + ":" + std::to_string(number) +
                           ": expected \"FRAME H V\" or \"FRAME tap NODE_PATH\"");
            return false;
        }
        out.push_back(s);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
    return true;
}

// The stick the avatar reads, if the scene has one yet.
pf::Joystick* joystick(const pf::Engine& engine) {
    const Manager* manager = FindManager(engine);
    const Player* player = manager ? manager->Player.get() : nullptr;
    return player ? player->Joystick.get() : nullptr;
}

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
        std::printf("rect %s %.1f %.1f %.1f %.1f %d %s\n", path.c_str(), static_cast<double>(r.x),
                    static_cast<double>(r.y), static_cast<double>(r.width), static_cast<double>(r.height),
                    shown ? 1 : 0, label ? label->text.c_str() : "");
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int r = parse(argc, argv, options)) return r == 1 ? 0 : 2;
    std::vector<ScriptLine> script;
    if (!options.inputScript.empty() && !readScript(options.inputScript, script)) return 2;

    pf::SettingsStore& store = pf::Prefs();
    if (!store.Open(pf::SettingsStore::ResolveFolder(options.dataDir))) return 1;
    if (options.seed) pf::Random::Seed(*options.seed);

    const bool fixedStep = !options.screenshot.empty() || !options.inputScript.empty() || options.bench > 0;
    // The backend outlives the engine: the scene's off-screen images are released into its context.
    pf::desktop::SdlBackend backend;
    pf::desktop::SdlBackend::Options backendOptions;
    backendOptions.vsync = !fixedStep;
    backendOptions.audio = options.audio;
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

    size_t next = 0;
    std::optional<glm::vec2> stick;
    // Looked up again only once a reload has destroyed the stick it found.
    pf::Ref<pf::Joystick> held;
    backend.SetAfterInput([&](pf::Engine& e) {
        const long frame = e.time().frameCount + 1;
        for (; next < script.size() && script[next].frame <= frame; ++next) {
            const ScriptLine& s = script[next];
            if (!s.tap) {
                stick = glm::vec2(s.h, s.v);
            } else if (pf::Node* node = e.Find(s.path); !node || !pf::Ui::Tap(*node)) {
                pf::Log::Info("frame " + std::to_string(frame) + ": nothing to tap at " + s.path);
            }
        }
        if (stick) {
            if (!held) held = joystick(e);
            if (pf::Joystick* j = held.get()) j->SetInput(stick->x, stick->y);
        }
    });

    constexpr float kStep = 1.0f / 60.0f;
    constexpr long kWarmUp = 60;
    const long lastFrame = !options.screenshot.empty() ? options.frames
                           : options.bench > 0         ? kWarmUp + options.bench
                           : !script.empty()           ? script.back().frame + 1
                                                       : -1;
    std::vector<double> frameMs;
    double previous = backend.Now();
    while (!backend.quitRequested()) {
        const long frame = engine.time().frameCount + 1;
        if (frame == lastFrame && !options.screenshot.empty()) backend.RequestScreenshot(options.screenshot);
        const double start = backend.Now();
        engine.Frame(fixedStep ? kStep : static_cast<float>(start - previous));
        previous = start;
        if (options.bench > 0 && frame > kWarmUp) frameMs.push_back((backend.Now() - start) * 1000.0);
        if (frame == lastFrame) break;
        backend.Idle();
    }

    // A start that stopped stays on screen, with its notice, until the window closes.
    const Manager* manager = FindManager(engine);
    const bool started = manager && manager->boolStartGame;
    printState(engine, options);
    if (!frameMs.empty())
        std::printf("%s\n", BenchSummary(frameMs, pf::Screen::width(), pf::Screen::height()).c_str());
    backend.StoreWindowSize();
    const bool flushed = store.Flush();
    if (backend.screenshotFailed() || !started) return 1;
    return flushed ? 0 : 1;
}
