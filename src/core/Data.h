#pragma once
// The static rules of the world: five CSV tables (terrain, animals, units,
// items, roles), each read once at start-up into parallel arrays indexed by
// the value of the enumeration member a row describes, and the per-continent
// village flags.
//
// Resources are read through pf::Resources::LoadText("Csv/" + name). A table
// that cannot be read ends the loading: the loader writes one error line
// through pf::Log::Error naming the resource, the row, the column and the
// offending text, leaves its arrays as they were, and returns false.

#include "core/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

class ControlVillage;

// A text table indexed [column][row].
using CsvTable = std::vector<std::vector<std::string>>;

class Data : public pf::Component {
public:
    // Terrain table (index: EnumTerrain).
    std::vector<EnumTerrain> ArrayTerrainEnum;
    std::vector<std::string> ArrayTerrainName;
    std::vector<int> ArrayTerrainAltitude上限;
    std::vector<int> ArrayTerrainAltitude下限;
    std::vector<EnumClimate> ArrayTerrainClimate条件;
    std::vector<bool> ArrayTerrainAnimalInhabit;
    std::vector<EnumItem> ArrayTerrainPeopleGet;
    std::vector<EnumItem> ArrayTerrainPeopleGet条件;
    std::vector<EnumTerrain> ArrayTerrainWeatherChange元;
    std::vector<EnumAnimal> ArrayTerrainWeatherChange元Animal;
    std::vector<EnumWeather> ArrayTerrainWeatherChange条件;
    std::vector<EnumWeather> ArrayTerrainWeather初期化;

    // Animal table (index: EnumAnimal).
    std::vector<EnumAnimal> ArrayAnimalEnum;
    std::vector<std::string> ArrayAnimalName;
    std::vector<int> ArrayAnimalAltitude下限;
    std::vector<int> ArrayAnimalAltitude上限;
    std::vector<EnumTerrain> ArrayAnimalTerrain出現;
    std::vector<EnumTerrain> ArrayAnimalTerrain変化;

    // Unit table (index: EnumUnit).
    std::vector<EnumUnit> ArrayUnitEnum;
    std::vector<std::string> ArrayUnitName;
    std::vector<EnumItem> ArrayUnitPeopleGet;
    std::vector<EnumItem> ArrayUnitPeopleGet条件;

    // Item table (index: EnumItem).
    std::vector<EnumItem> ArrayItemEnum;
    std::vector<std::string> ArrayItemName;
    std::vector<EnumVillage> ArrayItemVillage補修;
    std::vector<EnumItem> ArrayItemCraft材料;

    // Role table (index: EnumRole).
    std::vector<EnumRole> ArrayRoleEnum;
    std::vector<std::string> ArrayRoleName;
    std::vector<std::string> ArrayRoleDis;

    // Per-continent arrays (index: continent number), created by world
    // generation and by loading.
    std::vector<pf::Ref<ControlVillage>> ArrayVillage;
    std::vector<int> ArrayVillageFlag;

    // Reads the resource "Csv/" + name into a C × R table ([column][row]) for
    // the five table names; any other name reads the resource and gives a
    // table with no columns. A missing resource, fewer than R lines or a line
    // with fewer than C fields writes one error line and gives no columns.
    CsvTable InputCsv(std::string STRINGファイル名);

    // The loaders: true when the table was read; on failure one error line
    // has been written and the table's arrays are unchanged.
    bool SetArrayTerrain();
    bool SetArrayAnimal();
    bool SetArrayUnit();
    bool SetArrayItem();
    bool SetArrayRole();
};
