/*
 * Compares the world after each frame with what was noted at the previous look and counts the
 * differences as events. Watch takes the people first, then the villages and populations, and
 * decides from both whether anything changed, which drives the stall count; the tile grid is read
 * only when its interval has passed. Animal deaths are worked out from the hunts, so the people
 * must be looked at before the tiles. MinuteLine reads only the manager it is given, while Json
 * joins the world's present state with the counts kept here.
 */
#include "app/PlayRecord.h"

#include "core/Data.h"
#include "core/Manager.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlItem.h"
#include "units/ControlVillage.h"
#include "units/Player.h"
#include "units/UnitPeople.h"
#include "world/CreateMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kTileLookEvery = 0.5;
// The weather's hit on a village is the only change of this size.
constexpr float kWeatherHit = -0.1f;

// Empty hands count as the item Nothing, so picking up and putting down show as plain changes of
// item.
EnumItem carried(const UnitPeople& p) {
    return p.ThisControlItem ? p.ThisControlItem->SlotEnumItem : EnumItem::Nothing;
}

// Each terrain row pairs the item it gives with the item held before; the change counts when one
// row matches both. Losing an item never matches, since empty hands afterwards are ruled out.
bool gathered(const Data& data, EnumItem before, EnumItem after) {
    for (size_t t = 0; t < data.ArrayTerrainPeopleGet.size(); ++t)
        if (after != EnumItem::Nothing && data.ArrayTerrainPeopleGet[t] == after &&
            data.ArrayTerrainPeopleGet条件[t] == before)
            return true;
    return false;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a
// literal added to a temporary string.
std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

} // namespace

void PlayRecord::Watch(const Manager& manager, double time) {
    const bool first = manager_ != &manager;
    // Resetting the whole record also drops the pointers and counts of the former scene, and the
    // emptied tables make the people and tile looks below treat this as their first.
    if (first) {
        // A new scene (the first, or one after a new world): nothing before it counts.
        *this = PlayRecord();
        manager_ = &manager;
        lastChange_ = time;
    }
    const CreateMap& map = *manager.CreateMap;
    const Data& data = *manager.Data;
    bool changed = false;
    watchPeople(manager, changed);

    const size_t n = map.ListListPeopleContinent.size();
    villages_.resize(n, nullptr);
    growth_.resize(n, 0.0f);
    population_.resize(n, 0);
    int population = 0;
    for (size_t c = 0; c < n; ++c) {
        const ControlVillage* v = c < data.ArrayVillage.size() ? data.ArrayVillage[c].get() : nullptr;
        const float g = v ? v->float成長値 : 0.0f;
        // A village is told by its address: a different one from the last look is a founding,
        // except in a scene's first look, where those already standing are only noted.
        if (v && v != villages_[c] && !first) ++events_.foundings;
        // Growth is compared only within the same village. A fall from 0.50 to 0.40 gives -0.10
        // and counts; one from 0.50 to 0.45 is 0.05 off the hit and does not.
        if (v && v == villages_[c] && std::fabs((g - growth_[c]) - kWeatherHit) < 0.01f)
            ++events_.weatherActs;
        if (v != villages_[c] || g != growth_[c]) changed = true;
        villages_[c] = v;
        growth_[c] = g;
        const size_t living = map.ListListPeopleContinent[c].size();
        if (living != population_[c]) changed = true;
        population_[c] = living;
        population += static_cast<int>(living);
    }
    maxPopulation_ = std::max(maxPopulation_, population);

    if (time >= nextTileLook_) {
        // Counted from the look just made, not from the planned time: a look at 10.2 puts the next
        // at 10.7 or later.
        nextTileLook_ = time + kTileLookEvery;
        watchTiles(manager);
    }
    if (map.boolGameClear && clearedAt_ < 0.0) clearedAt_ = time;
    if (first || changed) {
        lastChange_ = time;
        inStall_ = false;
    } else if (!inStall_ && time - lastChange_ >= kStallSeconds) {
        // The flag lets a stall count once however long it lasts: a change after 900 seconds
        // restarts the wait, while an unbroken stretch of 3000 seconds adds one stall.
        inStall_ = true;
        ++stalls_;
    }
}

void PlayRecord::watchPeople(const Manager& manager, bool& changed) {
    const CreateMap& map = *manager.CreateMap;
    const Data& data = *manager.Data;
    // Read before the loop fills the table, so that all the people of the first look are taken as
    // given and not as births.
    const bool first = people_.empty();
    for (size_t c = 0; c < map.ListListPeopleContinent.size(); ++c)
        for (const pf::Ref<UnitPeople>& ref : map.ListListPeopleContinent[c]) {
            const UnitPeople* p = ref.get();
            if (!p) continue;
            const Person now{static_cast<int>(carried(*p)), static_cast<int>(p->ThisEnumRole),
                             static_cast<int>(c)};
            auto [it, added] = people_.try_emplace(p, now);
            // The player places the first person; everyone after it is born.
            if (added) {
                if (!first) ++events_.births;
                changed = true;
                continue;
            }
            Person& before = it->second;
            if (before.role != now.role) changed = true;
            if (before.continent != now.continent && now.role != static_cast<int>(EnumRole::Outcast))
                ++events_.migrations;
            const auto was = static_cast<EnumItem>(before.item);
            const auto is = static_cast<EnumItem>(now.item);
            // Only a change of item within one role counts as work; if both changed between two
            // looks, none is credited. For crafts the table is indexed by the item made and gives
            // the one held before.
            if (was != is && before.role == now.role) {
                // Tested before the terrain table, so a spear turned into meat is a hunt even if a
                // terrain row has the same pair.
                if (now.role == static_cast<int>(EnumRole::Gathering) && was == EnumItem::Spear &&
                    is == EnumItem::Meat)
                    ++events_.hunts;
                else if (now.role == static_cast<int>(EnumRole::Gathering) && gathered(data, was, is))
                    ++events_.gathers;
                else if (now.role == static_cast<int>(EnumRole::Craft) && is != EnumItem::Nothing &&
                         data.ArrayItemCraft材料[static_cast<size_t>(is)] == was)
                    ++events_.crafts;
            }
            before = now;
        }
}

// Only the tiles whose objects came or went since the last look are looked
// at again (a tile reports every write of its slots): the others would give
// the same kind, weather and animal as last time.
void PlayRecord::watchTiles(const Manager& manager) {
    const CreateMap& map = *manager.CreateMap;
    const size_t size = static_cast<size_t>(map.intWorldSize);
    // Taken before the resize below: on the first look a tile is read whatever its version, and no
    // terrain change is counted.
    const bool first = terrain_.empty();
    terrain_.resize(size * size, 0);
    weather_.resize(size * size, 0);
    animalAt_.resize(size * size, 0);
    seen_.resize(size * size, 0);
    // The animals that came or went, with how many tiles held each before.
    std::vector<std::pair<uint64_t, int>> touched;
    // Notes how many tiles held an animal before its first change in this look, then applies the
    // change. An animal stepping from one tile to another goes 1, 0, 1 or 1, 2, 1, by the order of
    // the tiles, and so is not taken as gone.
    auto count = [&](uint64_t animal, int change) {
        int& held = animals_[animal];
        if (std::none_of(touched.begin(), touched.end(), [&](const auto& t) { return t.first == animal; }))
            touched.emplace_back(animal, held);
        held += change;
    };
    for (const auto& column : map.ArrayTileAll)
        for (const pf::Ref<Tile>& ref : column) {
            const Tile* tile = ref.get();
            if (!tile || tile->intFace < 0 || static_cast<size_t>(tile->intFace) >= terrain_.size()) continue;
            const size_t f = static_cast<size_t>(tile->intFace);
            if (!first && tile->contentsVersion() == seen_[f]) continue;
            seen_[f] = tile->contentsVersion();
            const ColliderCheck* t = tile->SlotObjectTerrain.get();
            const int kind = t ? static_cast<int>(t->ThisEnumTerrain) : 0;
            const uint8_t weather = tile->SlotObjectWeather ? 1 : 0;
            // A village comes and goes by people and by its growth, not by the weather's terrain rules.
            if (!first && kind != terrain_[f] && (weather || weather_[f]) &&
                kind != static_cast<int>(EnumTerrain::Village) &&
                terrain_[f] != static_cast<int>(EnumTerrain::Village))
                ++events_.weatherActs;
            terrain_[f] = kind;
            weather_[f] = weather;
            // By id, not address: a newborn may take a dead animal's place in memory.
            uint64_t animal = 0;
            if (const ColliderCheck* a = tile->SlotObjectAnimal.get()) {
                const pf::ObjectId id = a->objectId();
                // Index in the high half, generation in the low: index 3 with generation 2 gives
                // 12884901890.
                animal = static_cast<uint64_t>(id.index) << 32 | id.generation;
            }
            if (animal == animalAt_[f]) continue;
            if (animalAt_[f]) count(animalAt_[f], -1);
            if (animal) count(animal, 1);
            animalAt_[f] = animal;
        }
    // Gone: on the grid at the last look, on no tile now.
    int gone = 0;
    // Judged only after the whole grid is walked, since partway through a moving animal may be
    // held by no tile. Erasing keeps the table to animals still on the grid.
    for (const auto& [animal, before] : touched) {
        const auto it = animals_.find(animal);
        if (it->second > 0) continue;
        if (before > 0) ++gone;
        animals_.erase(it);
    }
    // Hunted animals leave too; what is left died.
    events_.animalDeaths += std::max(0, gone - (events_.hunts - huntsAtLook_));
    // The base for the next look: with 4 hunts here, 6 then and 3 animals gone, 3 - 2 adds one
    // death. More hunts than departures add none.
    huntsAtLook_ = events_.hunts;
}

std::string PlayRecord::MinuteLine(const Manager& manager, double time) {
    const CreateMap& map = *manager.CreateMap;
    const Data& data = *manager.Data;
    // Indexed by the role's number; a role past the end is not counted, and slot 0 is not printed.
    std::array<int, 5> count{};
    std::string lived, villages;
    for (size_t c = 1; c < map.ListListPeopleContinent.size(); ++c) {
        const std::vector<pf::Ref<UnitPeople>>& people = map.ListListPeopleContinent[c];
        for (const pf::Ref<UnitPeople>& p : people)
            if (p && static_cast<size_t>(p->ThisEnumRole) < count.size())
                ++count[static_cast<size_t>(p->ThisEnumRole)];
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + std::string.
        if (!people.empty())
            lived.append(" ").append(std::to_string(c)).append(":").append(std::to_string(people.size()));
        if (const ControlVillage* v = data.ArrayVillage[c].get())
            villages.append(" ").append(std::to_string(c)).append(":").append(number(v->float成長値));
        if (data.ArrayVillageFlag[c] == 1) villages += "*";
    }
    char head[96];
    std::snprintf(head, sizeof head, "  t=%4.0fs people G%d M%d C%d O%d on", time, count[2], count[1],
                  count[3], count[4]);
    const Tile* avatar = manager.Player ? manager.Player->SlotTileEnter.get() : nullptr;
    return std::string(head) + (lived.empty() ? " none" : lived) + " | villages" +
           (villages.empty() ? " none" : villages) + " | avatar on " +
           (avatar ? std::to_string(avatar->NoContinent) + " (" + std::to_string(avatar->int座標X) + ", " +
                         std::to_string(avatar->int座標Z) + ")"
                   : std::string("no tile"));
}

std::string PlayRecord::Json(const Manager& manager, unsigned long long seed, double seconds) const {
    const CreateMap& map = *manager.CreateMap;
    const Data& data = *manager.Data;
    std::string json = "{\"seed\":" + std::to_string(seed) + ",\"seconds\":" + number(seconds) +
                       ",\"cleared\":" + (cleared() ? "true" : "false") +
                       ",\"cleared_at\":" + (cleared() ? number(clearedAt_) : "null") + ",\"continents\":[";
    for (size_t c = 1; c < map.ListListPeopleContinent.size(); ++c) {
        std::array<int, 5> roles{};
        for (const pf::Ref<UnitPeople>& p : map.ListListPeopleContinent[c])
            if (p && static_cast<size_t>(p->ThisEnumRole) < roles.size())
                ++roles[static_cast<size_t>(p->ThisEnumRole)];
        const auto& tiles = map.ListListTileContinent[c];
        // The first tile speaks for the whole continent; without one the climate is Nothing.
        const EnumClimate climate =
            tiles.empty() || !tiles.front() ? EnumClimate::Nothing : tiles.front()->SlotEnumClimate;
        const ControlVillage* v = data.ArrayVillage[c].get();
        // The comma goes before each entry but the first, as the loop starts at 1; JSON allows no
        // trailing comma.
        if (c > 1) json += ",";
        json += "{\"continent\":" + std::to_string(c) + ",\"climate\":" + quoted(pf::EnumName(climate)) +
                ",\"flag\":" + std::to_string(data.ArrayVillageFlag[c]) +
                ",\"village\":" + (v ? quoted(pf::EnumName(v->SlotEnumVillage)) : "null") +
                ",\"growth\":" + (v ? number(v->float成長値) : "null") + ",\"people\":{";
        for (size_t r = 1; r < roles.size(); ++r) {
            if (r > 1) json += ",";
            json += quoted(pf::EnumName(static_cast<EnumRole>(r))) + ":" + std::to_string(roles[r]);
        }
        json += "}}";
    }
    json += "],\"events\":{\"gathers\":" + std::to_string(events_.gathers) +
            ",\"hunts\":" + std::to_string(events_.hunts) + ",\"crafts\":" + std::to_string(events_.crafts) +
            ",\"births\":" + std::to_string(events_.births) +
            ",\"foundings\":" + std::to_string(events_.foundings) +
            ",\"migrations\":" + std::to_string(events_.migrations) +
            ",\"weather_acts\":" + std::to_string(events_.weatherActs) +
            ",\"animal_deaths\":" + std::to_string(events_.animalDeaths) +
            "},\"max_population\":" + std::to_string(maxPopulation_) + "}";
    return json;
}
