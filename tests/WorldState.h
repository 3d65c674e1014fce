#pragma once
// The state two runs of the game compare to the last bit: where everyone
// stands with what role and item, the animals and the weather, and the files
// the save wrote.

#include "platform/core/Program.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlItem.h"
#include "units/UnitPeople.h"
#include "world/CreateMap.h"

#include <glm/glm.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline void PutPosition(std::string& out, const glm::vec3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "%a %a %a;", p.x, p.y, p.z);
    out += text;
}

// Every person's position, role and item, then every animal's and weather's position.
inline void PutPopulation(std::string& out, const CreateMap& map) {
    for (const auto& people : map.ListListPeopleContinent)
        for (const pf::Ref<UnitPeople>& ref : people) {
            const UnitPeople& p = *ref;
            PutPosition(out, p.ThisColliderCheck->ThisTransform->position());
            out += std::string(pf::EnumName(p.ThisEnumRole)) + " " +
                   std::string(pf::EnumName(p.ThisControlItem->SlotEnumItem)) + ";";
        }
    for (const auto& column : map.ArrayTileAll)
        for (const pf::Ref<Tile>& tile : column)
            for (const ColliderCheck* c : {tile->SlotObjectAnimal.get(), tile->SlotObjectWeather.get()})
                if (c) PutPosition(out, c->ThisTransform->position());
}

// The store's files in FOLDER, the log left out.
inline std::string SavedFiles(const std::filesystem::path& folder) {
    std::string out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() == pf::Program::Name() + ".log") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        out += text.str();
    }
    return out;
}
