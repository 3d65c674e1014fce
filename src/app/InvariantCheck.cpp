/*
 * Walks the world of a Manager and returns the first broken rule as a sentence, or an empty
 * string. Check goes through the tile slots, then the villages, then the people, and last compares
 * each continent's flag with its village and with the flag seen at the check before. The flags and
 * the scratch buffers are carried from one call to the next, so one InvariantCheck has to follow a
 * world throughout. The world itself is only read.
 */
#include "app/InvariantCheck.h"

#include "core/Data.h"
#include "core/Manager.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlVillage.h"
#include "units/Player.h"
#include "units/UnitPeople.h"
#include "world/CreateMap.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

std::string at(const Tile& tile) {
    return "tile (" + std::to_string(tile.int座標X) + ", " + std::to_string(tile.int座標Z) + ")";
}

// Set once, reading empty now: the object went without the reference being let go.
template <class T> bool dangling(const pf::Ref<T>& ref) {
    return !ref.id().empty() && !ref.get();
}

// Staying put is fine, and so are 0 to 1, 2 to 1 and 1 to 2. A jump from 0 to 2 or any return to 0
// is not.
bool allowedStep(int from, int to) {
    return from == to || (to == 1 && (from == 0 || from == 2)) || (from == 1 && to == 2);
}

std::string slots(const Manager& manager) {
    const CreateMap& map = *manager.CreateMap;
    for (const auto& column : map.ArrayTileAll)
        for (const pf::Ref<Tile>& ref : column) {
            const Tile* tile = ref.get();
            // A cell without a tile has no slots to check.
            if (!tile) continue;
            const pf::Ref<ColliderCheck>* kinds[] = {&tile->SlotObjectTerrain, &tile->SlotObjectAnimal,
                                                     &tile->SlotObjectWeather};
            // An object that passed the tile check names this tile, so a second
            // slot holding it can only be one of this tile's own.
            const ColliderCheck* seen[3] = {};
            size_t seenCount = 0;
            for (const pf::Ref<ColliderCheck>* slot : kinds) {
                // Tested before the null check, which would otherwise pass a destroyed object off
                // as an empty slot.
                if (dangling(*slot)) return at(*tile) + " holds a destroyed object";
                const ColliderCheck* object = slot->get();
                if (!object) continue;
                if (object->ThisTile.get() != tile)
                    return at(*tile) + " holds an object that names another tile as its tile";
                if (std::find(seen, seen + seenCount, object) != seen + seenCount)
                    return at(*tile) + " and " + at(*tile) + " hold the same object";
                seen[seenCount++] = object;
            }
            // The slot's object has to carry the matching component; an empty slot passes.
            if (const ColliderCheck* a = tile->SlotObjectAnimal.get(); a && !a->ThisUnitAnimal)
                return at(*tile) + "'s animal slot holds something that is no animal";
            if (const ColliderCheck* w = tile->SlotObjectWeather.get(); w && !w->ThisUnitWeather)
                return at(*tile) + "'s weather slot holds something that is no weather";
        }
    return {};
}

// Works in two passes: the first finds each continent's village from the terrain on its tiles, the
// second holds the village table against that. On success FOUND has one entry per table entry,
// null where the continent has no village.
std::string villages(const Manager& manager, std::vector<const ControlVillage*>& found) {
    const CreateMap& map = *manager.CreateMap;
    const Data& data = *manager.Data;
    found.assign(data.ArrayVillage.size(), nullptr);
    // Index 0 is left out here and below, and the walk stops at the shorter of the two tables.
    for (size_t c = 1; c < map.ListListTileContinent.size() && c < found.size(); ++c)
        for (const pf::Ref<Tile>& ref : map.ListListTileContinent[c]) {
            const Tile* tile = ref.get();
            const ColliderCheck* t = tile ? tile->SlotObjectTerrain.get() : nullptr;
            if (!t || t->ThisEnumTerrain != EnumTerrain::Village) continue;
            // An entry is set only by an earlier tile of the same continent, as a village without
            // its component has already ended the check.
            if (found[c]) return "continent " + std::to_string(c) + " has two villages";
            found[c] = t->ThisControlVillage.get();
            if (!found[c]) return at(*tile) + " has a village without its village component";
        }
    for (size_t c = 1; c < found.size(); ++c) {
        const std::string name = "continent " + std::to_string(c);
        if (dangling(data.ArrayVillage[c])) return name + "'s village table entry is a destroyed village";
        // Catches both directions: a village on the tiles that the table lacks, and a table entry
        // that no tile backs.
        if (data.ArrayVillage[c].get() != found[c])
            return name + "'s village table entry disagrees with its tiles";
        // Written as a negated range so that a growth that is not a number fails too.
        if (const ControlVillage* v = found[c]; v && !(v->float成長値 >= 0.0f && v->float成長値 <= 2.0f))
            return name + "'s village has growth " + std::to_string(v->float成長値) + ", outside 0 to 2";
    }
    return {};
}

// Each listed person's first continent when it is listed again, else -1: by
// sorting the entries, so a check allocates nothing once its buffers have
// grown (the soak checks every simulated second for hours).
void earlierListing(const CreateMap& map, std::vector<std::pair<const UnitPeople*, uint32_t>>& entries,
                    std::vector<uint32_t>& continentOf, std::vector<int>& earlier) {
    entries.clear();
    continentOf.clear();
    for (size_t c = 0; c < map.ListListPeopleContinent.size(); ++c)
        for (const pf::Ref<UnitPeople>& ref : map.ListListPeopleContinent[c]) {
            // A place is the person's running number over all the lists; it indexes continentOf
            // and earlier alike.
            entries.emplace_back(ref.get(), static_cast<uint32_t>(continentOf.size()));
            continentOf.push_back(static_cast<uint32_t>(c));
        }
    earlier.assign(continentOf.size(), -1);
    // Sorting by person and then by place brings all listings of one person together, the earliest
    // first.
    std::sort(entries.begin(), entries.end());
    for (size_t i = 1, first = 0; i < entries.size(); ++i) {
        // FIRST marks where the current person's run begins. Someone at place 0 on continent 1 and
        // at place 4 on continent 3 gets earlier[4] = 1, while earlier[0] stays -1. Null entries
        // also form a run but are not marked, since people reports them as destroyed.
        if (entries[i].first != entries[first].first)
            first = i;
        else if (entries[i].first)
            earlier[entries[i].second] = static_cast<int>(continentOf[entries[first].second]);
    }
}

// Fills the scratch buffers first, then goes through the lists a second time in the same order, so
// that the running index matches the places earlierListing gave out. Changing one of the two loops
// means changing the other.
std::string people(const Manager& manager, InvariantCheck::Scratch& scratch) {
    const CreateMap& map = *manager.CreateMap;
    earlierListing(map, scratch.entries, scratch.continentOf, scratch.earlier);
    size_t index = 0;
    for (size_t c = 0; c < map.ListListPeopleContinent.size(); ++c)
        for (const pf::Ref<UnitPeople>& ref : map.ListListPeopleContinent[c]) {
            const UnitPeople* p = ref.get();
            // Advances for every entry, before any test, or later people would read someone else's
            // place.
            const int earlier = scratch.earlier[index++];
            auto name = [c] { return "a person listed on continent " + std::to_string(c); };
            if (!p) return name() + " has been destroyed";
            if (earlier >= 0) return name() + " is listed on continent " + std::to_string(earlier) + " too";
            if (dangling(p->SlotTileEnter)) return name() + " stands on a destroyed tile";
            const Tile* tile = p->SlotTileEnter.get();
            // A person on no tile passes, and an outcast may stand on another continent's tile.
            if (tile && p->ThisEnumRole != EnumRole::Outcast && tile->NoContinent != static_cast<int>(c))
                return name() + " stands on " + at(*tile) + " of continent " +
                       std::to_string(tile->NoContinent);
        }
    if (dangling(manager.Player->SlotTileEnter)) return "the avatar stands on a destroyed tile";
    return {};
}

} // namespace

std::string InvariantCheck::Check(const Manager& manager) {
    // Another Manager means another world, whose flags must not be compared with the old one's;
    // they start again from 0.
    if (manager_ != &manager) {
        manager_ = &manager;
        flags_.clear();
    }
    if (std::string broken = slots(manager); !broken.empty()) return broken;
    if (std::string broken = villages(manager, scratch_.villages); !broken.empty()) return broken;
    // Any failure up to here returns before the flags are touched, so they still hold the values
    // of the last check that got to them.
    if (std::string broken = people(manager, scratch_); !broken.empty()) return broken;

    const Data& data = *manager.Data;
    flags_.resize(data.ArrayVillageFlag.size(), 0);
    for (size_t c = 1; c < data.ArrayVillageFlag.size(); ++c) {
        const int flag = data.ArrayVillageFlag[c];
        auto name = [c] { return "continent " + std::to_string(c) + "'s flag"; };
        if (!allowedStep(flags_[c], flag))
            return name() + " moved from " + std::to_string(flags_[c]) + " to " + std::to_string(flag);
        const ControlVillage* v = data.ArrayVillage[c].get();
        const bool atTwo = v && v->float成長値 >= 2.0f;
        // Growth above 2 was already refused, so this ties flag 1 to a growth of exactly 2. A
        // continent without a village must have some other flag.
        if (atTwo != (flag == 1))
            return name() + " is " + std::to_string(flag) + " while its village " +
                   (v ? "has growth " + std::to_string(v->float成長値) : std::string("is gone"));
        // Remembered only after both tests, so a refused step is refused again at the next check.
        flags_[c] = flag;
    }
    return {};
}
