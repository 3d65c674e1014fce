/*
 * Writes the world to the settings store and rebuilds it from there. SaveAll writes the counters,
 * calls the tile, people and village savers, and flushes once at the end. Load first has readSave
 * turn the store into a SavedWorld through a SaveReader that remembers the first problem. A
 * refusal leaves the map alone; otherwise tiles are made and raised, then terrain, animals and
 * weather placed, then people. Both directions rely on the same flat tile order, on lists indexed
 * by continent number, and on enum names stored as text.
 */
#include "persistence/Save.h"
// Index
//   1. saving: SaveAll, SaveTile, SavePeople, SaveVillage
//   2. reading a save, every value checked
//   3. Load

#include "core/Data.h"
#include "core/Enums.h"
#include "core/Manager.h"
#include "persistence/PrefsArray.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlItem.h"
#include "units/ControlVillage.h"
#include "units/Player.h"
#include "units/UnitAnimal.h"
#include "units/UnitPeople.h"
#include "units/UnitWeather.h"
#include "world/CreateMap.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Stands for an empty slot, so lists keep one entry per tile or continent. It has to parse as a
// member of each enum stored with it, the move directions included, or readSave would refuse the
// save.
constexpr const char* kNothing = "Nothing";

// Names are stored rather than numbers, so members can be reordered without changing what a save
// means; renaming one makes saves that hold the old name unreadable.
template <class E> std::string nameOf(E value) {
    return std::string(pf::EnumName(value));
}

} // namespace

// ---------------------------------------------------------------------------
// 1. Saving

bool Save::SaveAll() {
    pf::SettingsStore& store = pf::Prefs();
    ::Manager& manager = *Manager;
    store.SetInt("intCost", manager.intCost);
    store.SetInt("intReward", manager.intReward);
    store.SetInt("boolGameClear", manager.CreateMap->boolGameClear ? 1 : 0);
    // These three only set keys; the single flush comes after all of them, and its result is what
    // the caller gets.
    SaveTile();
    SavePeople();
    SaveVillage();
    // An avatar that has not stood on any tile yet has no continent of its
    // own: the last one stored stands (or, with none, the load uses the first).
    if (const Tile* tile = manager.Player->SlotTileEnter.get())
        store.SetInt("NoContinent", tile->NoContinent);
    // The file and its syncs go to the store's writer: a village's save in
    // play costs the frame only the encoding. The manual save waits for it.
    return store.FlushInBackground();
}

void Save::SaveTile() {
    pf::SettingsStore& store = pf::Prefs();
    const ::CreateMap& map = *Manager->CreateMap;
    store.SetInt("int大陸数", map.int大陸数);

    // One array of each at its full size: every village action saves.
    const size_t tiles = static_cast<size_t>(map.intWorldSize) * static_cast<size_t>(map.intWorldSize);
    std::vector<int> continents, altitudes;
    std::vector<std::string> climates, terrains, animals, weathers, animalDirections, weatherDirections;
    for (std::vector<int>* v : {&continents, &altitudes})
        v->reserve(tiles);
    for (std::vector<std::string>* v :
         {&climates, &terrains, &animals, &weathers, &animalDirections, &weatherDirections})
        v->reserve(tiles);
    // Columns by x, then z within each, so a tile's index is x * size + z: in a world 10 wide,
    // tile (2, 1) is entry 21. Load counts through the grid in the same order.
    for (const auto& column : map.ArrayTileAll) {
        for (const pf::Ref<Tile>& ref : column) {
            const Tile& tile = *ref;
            continents.push_back(tile.NoContinent);
            altitudes.push_back(tile.intAltitude);
            climates.push_back(nameOf(tile.SlotEnumClimate));
            const ColliderCheck* terrain = tile.SlotObjectTerrain.get();
            terrains.emplace_back(terrain ? nameOf(terrain->ThisEnumTerrain) : kNothing);
            const ColliderCheck* animal = tile.SlotObjectAnimal.get();
            // A tile without an animal still adds an entry to both animal lists; leaving it out
            // would shift the later tiles by one. An object in this slot must have its
            // ThisUnitAnimal set.
            animals.emplace_back(animal ? nameOf(animal->ThisUnitAnimal->SlotEnumAnimal) : kNothing);
            animalDirections.emplace_back(animal ? nameOf(animal->SlotEnumMoveDirection) : kNothing);
            const ColliderCheck* weather = tile.SlotObjectWeather.get();
            weathers.emplace_back(weather ? nameOf(weather->ThisUnitWeather->SlotEnumWeather) : kNothing);
            weatherDirections.emplace_back(weather ? nameOf(weather->SlotEnumMoveDirection) : kNothing);
        }
    }

    // Taken from the world size, not from the lists, so readSave can check the lists against it.
    store.SetInt("IINTCOUNTTILE", static_cast<int>(tiles));
    PrefsArray::SetIntArray(store, "NO大陸", continents);
    PrefsArray::SetIntArray(store, "NO標高", altitudes);
    PrefsArray::SetStringArray(store, "ENUM気候", climates);
    PrefsArray::SetStringArray(store, "ENUMTERRAIN", terrains);
    PrefsArray::SetStringArray(store, "ENUMANIMAL", animals);
    PrefsArray::SetStringArray(store, "ENUMWEATHER", weathers);
    PrefsArray::SetStringArray(store, "ENUMANIMAL方向", animalDirections);
    PrefsArray::SetStringArray(store, "ENUMWEATHER方向", weatherDirections);
}

void Save::SavePeople() {
    pf::SettingsStore& store = pf::Prefs();
    std::vector<int> xs, zs;
    std::vector<std::string> roles, items;
    for (const auto& continent : Manager->CreateMap->ListListPeopleContinent) {
        for (const pf::Ref<UnitPeople>& ref : continent) {
            const UnitPeople* people = ref.get();
            const Tile* tile = people ? people->SlotTileEnter.get() : nullptr;
            // Someone on no tile has no coordinates to store and is left out of all four lists.
            if (!tile) continue;
            xs.push_back(tile->int座標X);
            zs.push_back(tile->int座標Z);
            roles.push_back(nameOf(people->ThisEnumRole));
            const ControlItem* item = people->ThisControlItem.get();
            items.push_back(nameOf(item ? item->SlotEnumItem : EnumItem::Nothing));
        }
    }
    // Counted after the loop, so people skipped there do not make the count disagree with the
    // lists.
    store.SetInt("INTCOUNTPEOPLE", static_cast<int>(xs.size()));
    PrefsArray::SetIntArray(store, "INT座標XPEOPLE", xs);
    PrefsArray::SetIntArray(store, "INT座標ZPEOPLE", zs);
    PrefsArray::SetStringArray(store, "ENUMROLE", roles);
    PrefsArray::SetStringArray(store, "ENUMITEM", items);
}

void Save::SaveVillage() {
    pf::SettingsStore& store = pf::Prefs();
    const ::Data& data = *Manager->Data;
    std::vector<std::string> kinds;
    std::vector<float> growth;
    std::vector<int> flags;
    // The slot number is the continent number, so a continent without a village still gets an
    // entry. readSave wants exactly int大陸数 entries, which ArrayVillage must therefore match in
    // size.
    for (size_t k = 0; k < data.ArrayVillage.size(); ++k) {
        const ControlVillage* village = data.ArrayVillage[k].get();
        kinds.emplace_back(village ? nameOf(village->SlotEnumVillage) : kNothing);
        growth.push_back(village ? village->float成長値 : 0.0f);
        flags.push_back(k < data.ArrayVillageFlag.size() ? data.ArrayVillageFlag[k] : 0);
    }
    PrefsArray::SetStringArray(store, "ENUMVILLAGE", kinds);
    PrefsArray::SetFloatArray(store, "FLOATVILLAGE成長値", growth);
    PrefsArray::SetIntArray(store, "FLOATVILLAGEFLAG", flags);
}

// ---------------------------------------------------------------------------
// 2. Reading a save
//
// Everything is read and checked before the world is touched, so a save that
// cannot be rebuilt leaves a scene in which a new world can still be made.

namespace {

struct SavedPerson {
    int x = 0;
    int z = 0;
    EnumRole role = EnumRole::Nothing;
    EnumItem item = EnumItem::Nothing;
};

// Once readSave returns one, the tile lists have one entry per tile, the village, growth and flag
// lists one per continent, and continent numbers and people's coordinates are in range. Load
// indexes with them without checking again.
struct SavedWorld {
    bool gameClear = false;
    int continents = 0;
    std::vector<int> continent, altitude;
    std::vector<EnumClimate> climate;
    std::vector<EnumTerrain> terrain;
    std::vector<EnumAnimal> animal;
    std::vector<EnumWeather> weather;
    std::vector<EnumMove> animalDirection, weatherDirection;
    std::vector<EnumVillage> village;
    std::vector<float> growth;
    std::vector<int> flag;
    std::vector<SavedPerson> people;
};

// Reads lists from the store and keeps the first problem met. After that, numbers and names return
// empty lists and check does nothing, so readSave can run straight through and report once at the
// end; code that indexes a list must test ok() first.
class SaveReader {
public:
    explicit SaveReader(const pf::SettingsStore& store) : store_(store) {}

    const std::string& problem() const { return problem_; }
    bool ok() const { return problem_.empty(); }

    // `expected` entries, as the key `countKey` says.
    template <class T>
    std::vector<T> numbers(std::string_view key, size_t expected, std::string_view countKey) {
        if (!ok()) return {};
        PrefsArray::Read<T> read;
        if constexpr (std::is_same_v<T, int>)
            read = PrefsArray::ReadIntArray(store_, key);
        else
            read = PrefsArray::ReadFloatArray(store_, key);
        // A damaged value also comes back with no entries; its own problem is recorded first, and
        // the length check cannot replace it.
        if (!read.problem.empty()) fail(read.problem);
        checkLength(key, read.values.size(), expected, countKey);
        return std::move(read.values);
    }

    template <class E>
    std::vector<E> names(std::string_view key, size_t expected, std::string_view countKey) {
        if (!ok()) return {};
        PrefsArray::Read<std::string> read = PrefsArray::ReadStringArray(store_, key);
        if (!read.problem.empty()) fail(read.problem);
        checkLength(key, read.values.size(), expected, countKey);
        std::vector<E> out;
        out.reserve(read.values.size());
        // Stops at the first unknown name, leaving `out` short; ok() is then false.
        for (size_t i = 0; ok() && i < read.values.size(); ++i) {
            const std::optional<E> value = pf::EnumParse<E>(read.values[i]);
            if (!value)
                fail(std::string(key) + "[" + std::to_string(i) + "] \"" + read.values[i] +
                     "\" names no member of its kind");
            else
                out.push_back(*value);
        }
        return out;
    }

    // The caller builds the message before the condition is looked at, so it must be valid to
    // evaluate even when the check passes.
    void check(bool condition, const std::string& problem) {
        if (ok() && !condition) fail(problem);
    }

private:
    void fail(std::string problem) {
        if (ok()) problem_ = std::move(problem);
    }
    void checkLength(std::string_view key, size_t got, size_t expected, std::string_view countKey) {
        check(got == expected, std::string(key) + " holds " + std::to_string(got) + " entries, " +
                                   std::string(countKey) + " says " + std::to_string(expected));
    }

    const pf::SettingsStore& store_;
    std::string problem_;
};

// Returns a SavedWorld, or sets `problem` and returns nothing; on success `problem` is left as it
// was. The world size comes from the running map, so a save of another size is refused.
std::optional<SavedWorld> readSave(const pf::SettingsStore& store, int worldSize, std::string& problem) {
    SaveReader read(store);
    SavedWorld w;
    const size_t tiles = static_cast<size_t>(worldSize) * static_cast<size_t>(worldSize);
    const int savedTiles = store.GetInt("IINTCOUNTTILE");
    // The sign is tested before the cast, which would turn -1 into a huge count.
    read.check(savedTiles >= 0 && static_cast<size_t>(savedTiles) == tiles,
               "IINTCOUNTTILE is " + std::to_string(savedTiles) + ", this world has " +
                   std::to_string(tiles) + " tiles");
    w.gameClear = store.GetInt("boolGameClear") != 0;
    w.continents = store.GetInt("int大陸数");
    // Slot 0 is the sea; the first continent is where the avatar goes when nothing else fits.
    read.check(w.continents >= 2 && static_cast<size_t>(w.continents) <= tiles,
               "int大陸数 is " + std::to_string(w.continents));

    w.continent = read.numbers<int>("NO大陸", tiles, "IINTCOUNTTILE");
    w.altitude = read.numbers<int>("NO標高", tiles, "IINTCOUNTTILE");
    // A stored altitude the game cannot make (the next change would overflow) is brought within reach.
    for (int& a : w.altitude)
        a = std::clamp(a, -Tile::kAltitudeReach, Tile::kAltitudeReach);
    w.climate = read.names<EnumClimate>("ENUM気候", tiles, "IINTCOUNTTILE");
    w.terrain = read.names<EnumTerrain>("ENUMTERRAIN", tiles, "IINTCOUNTTILE");
    w.animal = read.names<EnumAnimal>("ENUMANIMAL", tiles, "IINTCOUNTTILE");
    w.weather = read.names<EnumWeather>("ENUMWEATHER", tiles, "IINTCOUNTTILE");
    w.animalDirection = read.names<EnumMove>("ENUMANIMAL方向", tiles, "IINTCOUNTTILE");
    w.weatherDirection = read.names<EnumMove>("ENUMWEATHER方向", tiles, "IINTCOUNTTILE");
    bool firstContinentHasLand = false;
    for (size_t j = 0; read.ok() && j < w.continent.size(); ++j) {
        const int k = w.continent[j];
        // These numbers become indexes into the continent lists in Load, so one out of range
        // refuses the save. With three continents, 2 passes and 3 does not.
        read.check(k >= 0 && k < w.continents, "NO大陸[" + std::to_string(j) + "] is " + std::to_string(k));
        firstContinentHasLand = firstContinentHasLand || k == 1;
    }
    read.check(firstContinentHasLand, "no tile lies on continent 1");

    // After a failure the count may be negative, and casting it would give an enormous size; the
    // reads below return empty lists then anyway.
    const size_t slots = read.ok() ? static_cast<size_t>(w.continents) : 0;
    w.village = read.names<EnumVillage>("ENUMVILLAGE", slots, "int大陸数");
    w.growth = read.numbers<float>("FLOATVILLAGE成長値", slots, "int大陸数");
    w.flag = read.numbers<int>("FLOATVILLAGEFLAG", slots, "int大陸数");
    // Infinity is refused here as well as NaN.
    for (size_t k = 0; read.ok() && k < w.growth.size(); ++k)
        read.check(std::isfinite(w.growth[k]),
                   "FLOATVILLAGE成長値[" + std::to_string(k) + "] is not a number");

    const int count = store.GetInt("INTCOUNTPEOPLE");
    read.check(count >= 0, "INTCOUNTPEOPLE is " + std::to_string(count));
    const size_t n = read.ok() ? static_cast<size_t>(count) : 0;
    const std::vector<int> xs = read.numbers<int>("INT座標XPEOPLE", n, "INTCOUNTPEOPLE");
    const std::vector<int> zs = read.numbers<int>("INT座標ZPEOPLE", n, "INTCOUNTPEOPLE");
    const std::vector<EnumRole> roles = read.names<EnumRole>("ENUMROLE", n, "INTCOUNTPEOPLE");
    const std::vector<EnumItem> items = read.names<EnumItem>("ENUMITEM", n, "INTCOUNTPEOPLE");
    // ok() must hold before xs[k] is touched: if one of the four reads above failed, its list can
    // be shorter than n.
    for (size_t k = 0; read.ok() && k < n; ++k) {
        read.check(xs[k] >= 0 && xs[k] < worldSize && zs[k] >= 0 && zs[k] < worldSize,
                   "INT座標XPEOPLE and INT座標ZPEOPLE put person " + std::to_string(k) + " on (" +
                       std::to_string(xs[k]) + ", " + std::to_string(zs[k]) + "), outside the grid");
        w.people.push_back({xs[k], zs[k], roles[k], items[k]});
    }

    if (!read.ok()) {
        problem = read.problem();
        return std::nullopt;
    }
    return w;
}

} // namespace

// ---------------------------------------------------------------------------
// 3. Load

bool Save::Load() {
    ::Manager& manager = *Manager;
    ::CreateMap& map = *manager.CreateMap;
    ::Data& data = *manager.Data;

    std::string problem;
    const std::optional<SavedWorld> saved = readSave(pf::Prefs(), map.intWorldSize, problem);
    if (!saved) {
        // Kept aside before anything is changed, since the next save replaces it.
        pf::SettingsStore& store = pf::Prefs();
        const std::filesystem::path copy = store.KeepCopy("refused");
        pf::Log::Error("the saved world cannot be loaded (" + problem + "); " +
                       (copy.empty() ? std::string("it could not be kept, so nothing will be saved over it")
                                     : "kept the store as \"" + copy.string() + "\"") +
                       " and started a new world");
        // The new world starts where every new world does, not on the old save's continent.
        store.DeleteKey("NoContinent");
        // No new world is made here: the map is still untouched, and making one is left to the
        // caller.
        return false;
    }
    const SavedWorld& w = *saved;

    // Every tile is raised once: the mesh and the ground collider take the result in one go.
    map.BeginMeshBatch();
    // The tiles must exist before the loops below dereference ArrayTileAll.
    map.CreateTileAll();
    map.boolGameClear = w.gameClear;
    map.int大陸数 = w.continents;
    const size_t slots = static_cast<size_t>(w.continents);
    // Sized before tiles are sorted in, since continent numbers index these lists: an int大陸数 of 3
    // gives slots 0 to 2.
    data.ArrayVillage.assign(slots, nullptr);
    data.ArrayVillageFlag.assign(slots, 0);
    map.ListListTileContinent.assign(slots, {});
    map.ListListPeopleContinent.assign(slots, {});

    // Lower altitudes first, so that a shared edge ends at the higher tile.
    // Play can sink land below 0 or raise it past 8; such tiles get groups of their own.
    std::map<int, std::vector<pf::Ref<Tile>>> byAltitude;
    // Creates the nine groups 0 to 8 even where no tile has that altitude. Tiles at -1 and 10
    // would add two more, making eleven: -1 first, then 0 to 8, then 10.
    for (int a = 0; a <= 8; ++a)
        byAltitude[a];
    const int n = map.intWorldSize;
    // Runs along with x and z in the order SaveTile wrote, so j equals x * n + z.
    size_t j = 0;
    for (int x = 0; x < n; ++x) {
        for (int z = 0; z < n; ++z, ++j) {
            Tile& tile = *map.ArrayTileAll[x][z];
            tile.NoContinent = w.continent[j];
            tile.intAltitude = w.altitude[j];
            tile.SlotEnumClimate = w.climate[j];
            byAltitude[tile.intAltitude].push_back(tile);
            map.ListListTileContinent[static_cast<size_t>(tile.NoContinent)].push_back(tile);
        }
    }
    std::vector<std::vector<pf::Ref<Tile>>> groups;
    groups.reserve(byAltitude.size());
    // std::map iterates by rising key, which gives the low to high order. The lists are moved out,
    // so byAltitude is not to be used afterwards.
    for (auto& [altitude, tiles] : byAltitude)
        groups.push_back(std::move(tiles));
    map.MeshAltitude(groups);

    // Second pass over the same order, once MeshAltitude has been given the ground.
    j = 0;
    for (int x = 0; x < n; ++x) {
        for (int z = 0; z < n; ++z, ++j) {
            Tile& tile = *map.ArrayTileAll[x][z];
            const size_t k = static_cast<size_t>(tile.NoContinent);
            if (w.terrain[j] != EnumTerrain::Nothing) {
                // The terrain's enum name doubles as the name of the object to place, so the two
                // must stay the same.
                ColliderCheck& placed = *map.PutObject(tile, pf::EnumName(w.terrain[j]));
                // A flag comes back with its continent's terrain: a bare continent starts unsettled.
                data.ArrayVillageFlag[k] = w.flag[k];
                if (w.terrain[j] == EnumTerrain::Village) {
                    ControlVillage& village = *placed.ThisControlVillage;
                    // Kind and growth are stored per continent, not per tile, so two village tiles
                    // on one continent would both get the same values.
                    village.SetType(w.village[k]);
                    // After SetType, which must not have the last word on the growth.
                    village.float成長値 = w.growth[k];
                }
            }
            if (w.animal[j] != EnumAnimal::Nothing) {
                // Animals share one object name; SetType then makes it the saved kind, and the
                // direction is set after that.
                ColliderCheck& placed = *map.PutObject(tile, "Animal");
                placed.ThisUnitAnimal->SetType(w.animal[j]);
                placed.SlotEnumMoveDirection = w.animalDirection[j];
            }
            if (w.weather[j] != EnumWeather::Nothing) {
                ColliderCheck& placed = *map.PutObject(tile, "Weather");
                placed.ThisUnitWeather->SetType(w.weather[j]);
                placed.SlotEnumMoveDirection = w.weatherDirection[j];
            }
        }
    }
    // Closes the batch opened before CreateTileAll; a return added in between would leave it open.
    map.EndMeshBatch();

    for (const SavedPerson& person : w.people) {
        Tile& tile = *map.ArrayTileAll[static_cast<size_t>(person.x)][static_cast<size_t>(person.z)];
        UnitPeople& people = *map.PutObject(tile, "People")->ThisUnitPeople;
        people.ThisEnumRole = person.role;
        // The person stands on the tile it was saved on; without it a save made
        // before its first step would drop it, and a migrant could pick no destination.
        people.SlotTileEnter = tile;
        if (person.item != EnumItem::Nothing) people.ThisControlItem->GetItem(person.item);
        // The search relies on the tile set above, so it has to stay after it.
        if (person.role == EnumRole::Outcast) people.SearchTransform目標();
    }

    // Comes last, when the tiles and continent lists are rebuilt and the people placed.
    map.SetPlayerStart位置();
    return true;
}
