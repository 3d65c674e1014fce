// The headless runner skips what only a screen would show (the animation
// pass, particles, the sound clips); the game itself must not notice: the
// same seed and the same stick give the same world, to the last bit.

#include "TestFolder.h"
#include "WorldState.h"
#include "core/Manager.h"
#include "persistence/Save.h"
#include "platform/core/Engine.h"
#include "platform/core/Program.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Joystick.h"
#include "scene/SampleScene.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlItem.h"
#include "units/Player.h"
#include "units/UnitPeople.h"
#include "world/CreateMap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    std::string state; // positions and roles, the saved world, the next random draw
    int particles = 0; // particles alive at the end, over every system
    int posedArms = 0; // arm pivots turned away from rest
};

// Every continent's sample population, the avatar walking a fixed path, and
// at the end the world as the manual save writes it.
Outcome play(bool headless) {
    const fs::path folder = TestFolder(std::string("ff-headless-") + (headless ? "1" : "0"));
    fs::remove_all(folder);
    EXPECT_TRUE(pf::Prefs().Open(folder));
    pf::Prefs().DeleteAll();
    pf::Random::Seed(5);
    Outcome run;
    {
        pf::Engine engine;
        engine.SetHeadless(headless);
        pf::PhysicsWorld physics(engine);
        RegisterSampleScene(engine);
        EXPECT_TRUE(engine.LoadSceneNow(kSampleScene));
        // The world the stick's path was laid out on: sections of the generator's own 6.
        FindManager(engine)->CreateMap->int区画Min = 6;
        engine.Frame(1.0f / 60.0f);
        Manager& m = *FindManager(engine);
        m.CreateMap->PutDemo();
        Player& avatar = *m.Player;
        const struct {
            float until, h, v;
        } stick[] = {{15, 1, 0}, {30, 0, 1}, {45, -0.6f, -1}, {60, 0, 0}, {75, -1, 0.3f}, {90, 0, 0}};
        for (const auto& leg : stick) {
            avatar.Joystick->SetInput(leg.h, leg.v);
            while (engine.time().time < leg.until)
                engine.Frame(1.0f / 60.0f);
        }
        PutPopulation(run.state, *m.CreateMap);
        PutPosition(run.state, avatar.node().position());
        run.state += std::to_string(pf::Random::Range(0, 1 << 30)) + "\n";
        EXPECT_TRUE(m.Save->SaveAll());

        for (const auto& root : engine.roots()) {
            for (const pf::ParticleSystem* s : root->GetAllInChildren<pf::ParticleSystem>(true))
                run.particles += s->particleCount();
            for (const char* arm : {"ArmRight", "ArmLeft"})
                for (const pf::Node* n = root->FindDeep(arm); n; n = nullptr)
                    if (n->localRotation() != glm::quat(1, 0, 0, 0)) ++run.posedArms;
        }
    }
    EXPECT_TRUE(pf::Prefs().Flush());
    run.state += SavedFiles(folder);
    pf::Prefs().DeleteAll();
    fs::remove_all(folder);
    return run;
}

TEST(HeadlessTest, TheHeadlessRunLeavesTheWorldExactlyAsOnScreen) {
    const Outcome shown = play(false);
    const Outcome headless = play(true);
    EXPECT_EQ(headless.state, shown.state);
    // It did skip: on screen the sparks fly and the avatar's arms are posed.
    EXPECT_GT(shown.particles, 0);
    EXPECT_EQ(headless.particles, 0);
    EXPECT_GT(shown.posedArms, 0);
    EXPECT_EQ(headless.posedArms, 0);
}

} // namespace
