#pragma once
// The smallest scene the world generator runs in: the manager, the loaded
// tables, the world part of the game's scene and the effect service.

#include "core/Data.h"
#include "core/Manager.h"
#include "interaction/Effect.h"
#include "interaction/SystemCamera.h"
#include "platform/core/Engine.h"
#include "platform/ui/Joystick.h"
#include "platform/render/Mesh.h"
#include "platform/core/Random.h"
#include "platform/services/Resources.h"
#include "platform/services/SettingsStore.h"
#include "scene/WorldScene.h"
#include "tiles/Tile.h"
#include "units/Player.h"
#include "world/CreateMap.h"

#include <gtest/gtest.h>

#include <filesystem>

class WorldTestScene {
public:
    explicit WorldTestScene(int size = 32) {
        pf::Resources::SetRoot(std::filesystem::path(FIRSTFOLK_TEST_DIR) / ".." / "data");
        pf::Prefs().DeleteKey("NoContinent");
        // Inactive, so that running frames does not start a game over the test's world.
        pf::Node& managerNode = engine.CreateNode("Manager");
        managerNode.SetActive(false);
        manager = &managerNode.Add<Manager>();
        Data& data = engine.CreateNode("Data").Add<Data>();
        manager->Data = data;
        EXPECT_TRUE(data.SetArrayTerrain() && data.SetArrayUnit() && data.SetArrayItem() &&
                    data.SetArrayAnimal() && data.SetArrayRole());
        folder = &engine.CreateNode("FolderOriginal");
        BuildWorldScene(engine, *manager, *folder);
        Effect& effect = engine.CreateNode("Effect").Add<Effect>();
        effect.TransformEffectSetTrrain = engine.CreateNode("EffectSetTrrain", folder);
        manager->Effect = effect;
        // The avatar reads its stick and writes the camera's lean at every step.
        manager->Player->Joystick = engine.CreateNode("Joystick").Add<pf::Joystick>();
        pf::Node& rig = engine.CreateNode("SystemCamera", &managerNode);
        manager->SystemCamera = rig.Add<SystemCamera>();
        folder->SetActive(false);
        map = manager->CreateMap.get();
        map->intWorldSize = size;
    }

    ::Tile& tile(int x, int z) const { return *map->ArrayTileAll[x][z]; }
    const pf::Mesh& mesh() const { return *map->meshWorld(); }
    const glm::vec4& centreColor(const ::Tile& t) const { return mesh().colors()[t.intFace]; }

    pf::Engine engine;
    Manager* manager = nullptr;
    CreateMap* map = nullptr;
    pf::Node* folder = nullptr;
};
