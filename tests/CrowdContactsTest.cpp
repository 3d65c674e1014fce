// The scene tells the physics which contacts its handlers act on (touch
// ranges hear touch ranges; a unit's body box hears nothing), so a crowd's
// pairs of bodies are never tracked. Nothing may notice: the same crowd with
// every collider hearing everything must leave the same world, to the last bit.

#include "TestFolder.h"
#include "WorldState.h"
#include "core/Manager.h"
#include "persistence/Save.h"
#include "platform/core/Engine.h"
#include "platform/core/Program.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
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
    std::string state; // positions, roles, items, selection, the saved world, the next random draw
    size_t contacts = 0;
};

// A crowd on the avatar's tile, as births crowd one, and the avatar walking
// through it and back, selecting as it goes.
Outcome play(bool everyoneHears) {
    const fs::path folder = TestFolder(std::string("ff-crowd-") + (everyoneHears ? "1" : "0"));
    fs::remove_all(folder);
    EXPECT_TRUE(pf::Prefs().Open(folder));
    pf::Prefs().DeleteAll();
    pf::Random::Seed(11);
    Outcome run;
    {
        pf::Engine engine;
        engine.SetHeadless(true);
        pf::PhysicsWorld physics(engine);
        RegisterSampleScene(engine);
        EXPECT_TRUE(engine.LoadSceneNow(kSampleScene));
        if (everyoneHears) // the templates too: every clone is made from one
            for (const auto& root : engine.roots())
                for (pf::Collider* c : root->GetAllInChildren<pf::Collider>(true)) {
                    c->kind = 1;
                    c->hears = ~0u;
                }
        FindManager(engine)->CreateMap->int区画Min = 6;
        engine.RunFor(0.1f, 1.0f / 60.0f);
        Manager& m = *FindManager(engine);
        m.CreateMap->PutDemo();
        Tile& home = *m.Player->SlotTileEnter;
        for (int i = 0; i < 120; ++i) {
            UnitPeople& p = *m.CreateMap->PutObject(home, "People")->ThisUnitPeople;
            p.SlotTileEnter = home;
            p.ThisEnumRole = static_cast<EnumRole>(1 + i % 3);
        }
        Player& avatar = *m.Player;
        const struct {
            float until, h, v;
        } stick[] = {{6, 0, 0}, {8, 1, 0}, {10, -1, 0}, {14, 0, 0}, {16, 0, 1}, {18, 0, -1}, {30, 0, 0}};
        for (const auto& leg : stick) {
            avatar.Joystick->SetInput(leg.h, leg.v);
            while (engine.time().time < leg.until)
                engine.Frame(1.0f / 60.0f);
        }
        PutPopulation(run.state, *m.CreateMap);
        for (const auto& people : m.CreateMap->ListListPeopleContinent)
            for (const pf::Ref<UnitPeople>& p : people)
                run.state += p->SlotTransform目標 ? "aiming;" : "-;";
        PutPosition(run.state, avatar.node().position());
        run.state += avatar.SlotColliderTarget ? avatar.SlotColliderTarget->node().parent()->name() : "-";
        run.state += std::to_string(pf::Random::Range(0, 1 << 30)) + "\n";
        run.contacts = physics.contactCount();
        EXPECT_TRUE(m.Save->SaveAll());
    }
    EXPECT_TRUE(pf::Prefs().Flush());
    run.state += SavedFiles(folder);
    pf::Prefs().DeleteAll();
    fs::remove_all(folder);
    return run;
}

TEST(CrowdContactsTest, PairsNoOneHearsLeaveTheWorldAsHearingThemAll) {
    const Outcome all = play(true);
    const Outcome heard = play(false);
    EXPECT_EQ(heard.state, all.state);
    // It did skip: a quarter of the crowd's pairs at least were heard by no one.
    EXPECT_LT(heard.contacts * 4, all.contacts * 3);
}

} // namespace
