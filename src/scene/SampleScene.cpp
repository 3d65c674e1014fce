#include "scene/SampleScene.h"

#include "ads/Admob.h"
#include "core/Data.h"
#include "core/Manager.h"
#include "interaction/Effect.h"
#include "persistence/Save.h"
#include "platform/core/Engine.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "scene/AudioScene.h"
#include "scene/CameraScene.h"
#include "scene/EffectScene.h"
#include "scene/ScreenScene.h"
#include "scene/WorldScene.h"

void BuildSampleScene(pf::Engine& engine) {
    Manager& manager = engine.CreateNode("Manager").Add<Manager>();
    Data& data = engine.CreateNode("Data").Add<Data>();
    manager.Data = &data;

    pf::Node& folder = engine.CreateNode("FolderOriginal");
    manager.FolderOriginal = &folder;
    BuildWorldScene(engine, manager, folder);
    manager.Effect = &BuildEffects(engine, folder);
    BuildAudio(engine, manager);
    // The system menu's save and the special menu's advert offer act through these.
    Save& save = engine.CreateNode("Save").Add<Save>();
    save.Manager = &manager;
    manager.Save = &save;
    pf::Node& ads = engine.CreateNode("Admob");
    Admob& admob = ads.Add<Admob>();
    // The advert service's reports reach the game through this, once a frame.
    ads.Add<pf::RewardedAdPump>();
    admob._adUnitId = pf::RewardedAdUnitId();
    admob.Manager = &manager;
    manager.Admob = &admob;

    pf::Node& canvas = engine.CreateNode("Canvas");
    canvas.SetLayer(pf::Layer::UI);
    // Sized in dp from the screen's shorter side, so a button is as big under
    // a finger in portrait as in landscape; the screen lays itself out for each.
    pf::Canvas& screen = canvas.Add<pf::Canvas>();
    screen.scaleMode = pf::CanvasScaleMode::ShorterSide;
    screen.minimumArea = kScreenMinimumArea;
    BuildScreen(engine, manager, canvas);
    BuildCamera(engine, manager);

    // The first advert is asked for now, so one may be ready by the time the purse is empty.
    admob.LoadAd();
}

void RegisterSampleScene(pf::Engine& engine) {
    engine.RegisterScene(kSampleScene, BuildSampleScene);
}

bool SaveWorldNow(const pf::Engine& engine) {
    Manager* manager = FindManager(engine);
    if (!manager || !manager->boolStartGame || !manager->Save) return false;
    // The player may be gone for good: the world is on disk before this returns.
    return manager->Save->SaveAll() && pf::Prefs().WaitForWrites();
}

Manager* FindManager(const pf::Engine& engine) {
    pf::Node* node = engine.Find("Manager");
    return node ? node->Get<Manager>() : nullptr;
}
