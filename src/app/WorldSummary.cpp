/*
 * Prints short text reports of the world to standard output. The start report reads table sizes
 * and counters straight from the manager's parts; the end report walks over the tiles once,
 * tallies what stands on them and then prints the totals. Neither changes the world. Both
 * dereference the manager's parts without a test, so they need a manager whose scene has been
 * built.
 */
#include "app/WorldSummary.h"

#include "core/Data.h"
#include "core/Manager.h"
#include "platform/core/Node.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlVillage.h"
#include "units/Player.h"
#include "units/UnitAnimal.h"
#include "units/UnitWeather.h"
#include "world/CreateMap.h"

#include <array>
#include <cstdio>

void PrintStartSummary(const Manager& manager) {
    const Data& data = *manager.Data;
    std::printf("Firstfolk (headless)\n");
    std::printf("  tables: %zu terrain, %zu animal, %zu unit, %zu item, %zu role kinds\n",
                data.ArrayTerrainEnum.size(), data.ArrayAnimalEnum.size(), data.ArrayUnitEnum.size(),
                data.ArrayItemEnum.size(), data.ArrayRoleEnum.size());
    const CreateMap& map = *manager.CreateMap;
    // One less than the stored int大陸数 is printed: a stored 5 reads as "4 continents". DumpWorld
    // writes the stored number itself, so the two outputs differ by one.
    std::printf("  world: %s, %d x %d tiles, %d continents\n", manager.WorldLoaded() ? "loaded" : "generated",
                map.intWorldSize, map.intWorldSize, map.int大陸数 - 1);
    std::printf("  知恵の実: %d, cleared worlds: %d\n", manager.intCost, manager.intReward);
}

void PrintEndSummary(const Manager& manager) {
    const Player& avatar = *manager.Player;
    const glm::vec3 at = avatar.node().position();
    if (const Tile* tile = avatar.SlotTileEnter.get())
        std::printf("  avatar: (%.2f, %.2f, %.2f) on tile (%d, %d) of continent %d\n", at.x, at.y, at.z,
                    tile->int座標X, tile->int座標Z, tile->NoContinent);
    else
        std::printf("  avatar: (%.2f, %.2f, %.2f) on no tile yet\n", at.x, at.y, at.z);

    // One counter for each kind, indexed by the enum's value and started at zero by the braces.
    // This relies on the values running from 0 without gaps.
    std::array<int, pf::EnumCount<EnumAnimal>()> animals{};
    std::array<int, pf::EnumCount<EnumWeather>()> weather{};
    int villages = 0;
    float growth = 0.0f;
    for (const auto& column : manager.CreateMap->ArrayTileAll)
        for (const pf::Ref<Tile>& ref : column) {
            const Tile* tile = ref.get();
            if (!tile) continue;
            if (const ColliderCheck* a = tile->SlotObjectAnimal.get(); a && a->ThisUnitAnimal)
                ++animals[static_cast<size_t>(a->ThisUnitAnimal->SlotEnumAnimal)];
            if (const ColliderCheck* w = tile->SlotObjectWeather.get(); w && w->ThisUnitWeather)
                ++weather[static_cast<size_t>(w->ThisUnitWeather->SlotEnumWeather)];
            // A village counts only when the slot's terrain is Village and a ControlVillage is
            // attached, so the mean below divides by exactly the villages whose growth was added.
            if (const ColliderCheck* t = tile->SlotObjectTerrain.get();
                t && t->ThisEnumTerrain == EnumTerrain::Village && t->ThisControlVillage) {
                ++villages;
                growth += t->ThisControlVillage->float成長値;
            }
        }
    std::string line = "  animals:";
    // Starts at 1, so the kind with value 0 is left out of the line. Other kinds are printed even
    // when their count is 0, which keeps the line's layout the same from run to run.
    for (size_t k = 1; k < animals.size(); ++k)
        line.append(" ")
            .append(pf::EnumName(static_cast<EnumAnimal>(k)))
            .append(" ")
            .append(std::to_string(animals[k]));
    line += "; weather:";
    for (size_t k = 1; k < weather.size(); ++k)
        line.append(" ")
            .append(pf::EnumName(static_cast<EnumWeather>(k)))
            .append(" ")
            .append(std::to_string(weather[k]));
    char villageText[64];
    // Without villages the mean is given as 0, since 0 / 0 would print as NaN. Two villages at 0.5
    // and 1.0 give a mean of 0.75.
    std::snprintf(villageText, sizeof villageText, "; villages: %d, mean growth %.2f", villages,
                  villages ? growth / static_cast<float>(villages) : 0.0f);
    line += villageText;
    std::printf("%s\n", line.c_str());
}
