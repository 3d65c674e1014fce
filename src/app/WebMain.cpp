// firstfolk in the browser. main only wires things up: the store in the
// browser's persistent storage, the seed and the bench from the address,
// the engine, the web backend and the scene; then the browser's frame loop
// (or a fixed 1/60 s step for the bench). The page's own script (web/) has
// mounted the store's folder and read it back before main runs.

#include "app/FrameBench.h"
#include "app/WebProbe.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Program.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Screen.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/StandInRewardedAds.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebStorage.h"
#include "scene/SampleScene.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kStoreFolder = "/save";
constexpr float kStep = 1.0f / 60.0f;
constexpr long kWarmUp = 60;

// Lives as long as the page: the browser's loop calls back into it after main returns.
struct App {
    pf::web::WebBackend backend;
    pf::StandInRewardedAds ads;
    pf::Engine engine;
    pf::PhysicsWorld physics{engine};
    long bench = 0;
    FrameBench frames;
    double previous = 0.0;
    bool firstFrame = true;
};

// The world as the system menu's save keeps it: a page sent to the
// background may never come back. Before start-up has built a world there is
// none to keep, but what the store holds is still made durable.
void saveOnHide(App& app) {
    if (!SaveWorldNow(app.engine)) pf::Prefs().Flush();
}

void frame(void* data) {
    App& app = *static_cast<App*>(data);
    const double start = pf::web::WebBackend::Now();
    if (app.firstFrame) pf::web::Mark("first frame: start-up");
    const bool fixed = app.bench > 0;
    app.engine.Frame(fixed ? kStep : static_cast<float>(start - app.previous));
    app.previous = start;
    if (app.firstFrame) {
        app.firstFrame = false;
        pf::web::ReportFirstFrame();
        pf::web::ShowStarted();
        // The bench's frames keep their pace in the browser's frames (60 a
        // second) from here on: the first one comes as soon as it can, as
        // for a player.
        if (fixed)
            emscripten_set_main_loop_timing(EM_TIMING_RAF,
                                            static_cast<int>(FrameBench::kPaceSeconds * 60.0 + 0.5));
    }
    if (!fixed) return;
    const long done = app.engine.time().frameCount;
    if (done <= kWarmUp) return;
    app.frames.Add(start, app.backend.marks());
    if (static_cast<long>(app.frames.frames()) == app.bench) {
        // Printed lines reach the page's console.
        std::printf("%s\n", app.frames.Summary(pf::Screen::width(), pf::Screen::height()).c_str());
        app.bench = 0;
    }
}

} // namespace

int main() {
    pf::web::Mark("main");
    pf::Program::SetName("firstfolk");
    setenv("FIRSTFOLK_RESOURCES", "/data", 1);
    pf::SettingsStore& store = pf::Prefs();
    if (!store.Open(kStoreFolder)) {
        pf::web::ShowFailure("保存領域を開けません。ブラウザの設定を確認してください。");
        return 1;
    }
    pf::web::KeepDurable(store);
    if (const auto seed = pf::web::AddressNumber("seed")) pf::Random::Seed(*seed);

    auto* app = new App();
    app->bench = static_cast<long>(pf::web::AddressNumber("bench").value_or(0));
    app->backend.SetWaitForPictures(app->bench > 0);
    if (!app->backend.Open()) {
        pf::web::ShowFailure("このブラウザでは遊べません（WebGL2 が必要です）。");
        return 1;
    }
    pf::SetRewardedAds(&app->ads);
    app->engine.SetBackend(&app->backend);
    app->backend.SetOnHidden([app] { saveOnHide(*app); });
    RegisterSampleScene(app->engine);
    if (!app->engine.LoadSceneNow(kSampleScene)) {
        pf::web::ShowFailure("ゲームのデータを読み込めません。ページを再読み込みしてください。");
        return 1;
    }
    pf::web::Mark("scene built");
    ExposeForTests(app->engine);
    app->previous = pf::web::WebBackend::Now();
    emscripten_set_main_loop_arg(frame, app, 0, false);
    return 0;
}
