#pragma once
// The screen on its own: a manager and a world generator on inactive nodes
// (no start-up runs), the sound service, and the on-screen layer exactly as
// the game builds it. The settings store lives in a temporary folder.

#include "TestFolder.h"
#include "core/Manager.h"
#include "interaction/SystemAudio.h"
#include "interaction/SystemText.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "scene/AudioScene.h"
#include "scene/ScreenScene.h"
#include "world/CreateMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TestFolder("ff-screen");
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(pf::Prefs().Open(folder));
        pf::Prefs().DeleteAll();

        systems = engine.CreateNode("Systems");
        systems->SetActive(false);
        manager = systems->Add<Manager>();
        map = engine.CreateNode("CreateMap", systems.get()).Add<CreateMap>();
        manager->CreateMap = map;
        BuildAudio(engine, *manager);
        pf::Node& canvas = engine.CreateNode("Canvas");
        canvas.SetLayer(pf::Layer::UI);
        canvas.Add<pf::Canvas>();
        BuildScreen(engine, *manager, canvas);
        text = manager->SystemText.get();
        audio = manager->SystemAudio.get();
        manager->boolStartGame = true;
    }
    void TearDown() override {
        pf::Prefs().DeleteAll();
        pf::Prefs().WaitForWrites(); // the store's last save lands before its folder goes
        std::filesystem::remove_all(folder);
    }

    // Frames of 1/60 s until `seconds` of real time have passed.
    void run(float seconds) { engine.RunFor(seconds, 1.0f / 60.0f); }

    static pf::Node& boxOf(const pf::Label& label) { return *label.node().parent(); }

    std::filesystem::path folder;
    pf::Engine engine;
    pf::Ref<pf::Node> systems;
    pf::Ref<Manager> manager;
    pf::Ref<CreateMap> map;
    SystemText* text = nullptr;
    SystemAudio* audio = nullptr;
};
