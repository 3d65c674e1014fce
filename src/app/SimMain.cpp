// firstfolk-sim: the game's scene without a window, on the simulated clock.

#include "app/WorldDump.h"
#include "core/Data.h"
#include "core/Manager.h"
#include "persistence/Save.h"
#include "platform/core/Engine.h"
#include "platform/ui/Joystick.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/core/Random.h"
#include "platform/services/SettingsStore.h"
#include "scene/SampleScene.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlItem.h"
#include "units/ControlVillage.h"
#include "units/Player.h"
#include "units/UnitAnimal.h"
#include "units/UnitPeople.h"
#include "units/UnitWeather.h"
#include "world/CreateMap.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage = R"(usage: firstfolk-sim [options]
Runs Firstfolk without a window on a simulated clock and prints a summary.

  --seed N        seed the game's random numbers (default: a fresh seed)
  --seconds S     simulated seconds to run after start-up (default 10)
  --data-dir DIR  folder of the settings store and log
                  (default $FIRSTFOLK_DATA_DIR, $XDG_DATA_HOME/firstfolk or ~/.local/share/firstfolk)
  --size N        tiles per side of a new world, 6 to 1024 (default 32)
  --dump-world F  after start-up, write the world to F as JSON and stop
                  (see docs/world-dump.md)
  --stick H,V     hold the joystick at these axes for the whole run
  --play          place the first person and change roles as a simple player
                  would; print the people and villages every minute
  --demo          after start-up, give every continent a village, three people,
                  weather, terrain and animals (a new world starts without them)
  --save          at the end, save the world as the manual save does
  --help          show this text
)";

struct Options {
    std::optional<unsigned long long> seed;
    float seconds = 10.0f;
    std::string dataDir;
    std::optional<int> size;
    std::string dumpWorld;
    std::optional<glm::vec2> stick;
    bool play = false;
    bool demo = false;
    bool save = false;
};

constexpr int kMaxWorldSize = 1024;

template <class T> bool parseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// 0: run; 1: printed help; 2: bad arguments.
int parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 1;
        }
        if (arg == "--play") {
            options.play = true;
            continue;
        }
        if (arg == "--demo") {
            options.demo = true;
            continue;
        }
        if (arg == "--save") {
            options.save = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "firstfolk-sim: %s needs a value\n%s", argv[i], kUsage);
            return 2;
        }
        const std::string_view value = argv[++i];
        bool ok = true;
        if (arg == "--seed") {
            unsigned long long seed = 0;
            ok = parseNumber(value, seed);
            options.seed = seed;
        } else if (arg == "--seconds") {
            ok = parseNumber(value, options.seconds) && options.seconds >= 0.0f;
        } else if (arg == "--size") {
            int size = 0;
            ok = parseNumber(value, size) && size >= 1 && size <= kMaxWorldSize;
            options.size = size;
        } else if (arg == "--dump-world") {
            options.dumpWorld = value;
            ok = !value.empty();
        } else if (arg == "--stick") {
            const size_t comma = value.find(',');
            glm::vec2 axes{0.0f};
            ok = comma != std::string_view::npos && parseNumber(value.substr(0, comma), axes.x) &&
                 parseNumber(value.substr(comma + 1), axes.y) && std::fabs(axes.x) <= 1.0f &&
                 std::fabs(axes.y) <= 1.0f;
            options.stick = axes;
        } else if (arg == "--data-dir") {
            options.dataDir = value;
            ok = !value.empty();
        } else {
            std::fprintf(stderr, "firstfolk-sim: unknown option %s\n%s", argv[i - 1], kUsage);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "firstfolk-sim: bad value for %s: %s\n", argv[i - 1], argv[i]);
            return 2;
        }
    }
    return 0;
}

// A player who stands aside: it places the first person where the avatar
// stands and then, every few seconds, changes one person's role on each continent toward what
// that person holds, and sends one away once a village has settled.
class SimPlayer {
public:
    explicit SimPlayer(Manager& manager) : manager_(manager) {}

    void Step(float seconds) {
        if (!placed_) return placeFirst();
        // Steps away from whoever it touches, which it would otherwise hold selected for good.
        Player& avatar = *manager_.Player;
        if (walk_ > 0.0f) {
            if ((walk_ -= seconds) <= 0.0f) avatar.Joystick->SetInput(0.0f, 0.0f);
        } else if (const ColliderCheck* touched = avatar.SlotColliderTarget.get()) {
            glm::vec3 away = avatar.ThisTransform->position() - touched->ThisTransform->position();
            away.y = 0.0f;
            if (glm::dot(away, away) < 1e-6f) away = {0.0f, 0.0f, -1.0f};
            away = glm::normalize(away) * 0.8f;
            avatar.Joystick->SetInput(away.x, away.z);
            walk_ = kWalkAway;
        }
        if ((since_ += seconds) < kEvery) return;
        since_ = 0.0f;
        const CreateMap& map = *manager_.CreateMap;
        for (size_t c = 1; c < map.ListListPeopleContinent.size(); ++c)
            changeOneOn(c);
    }

    void Report(double time) const {
        const CreateMap& map = *manager_.CreateMap;
        const Data& data = *manager_.Data;
        std::array<int, pf::EnumCount<EnumRole>()> count{};
        std::string lived, villages;
        for (size_t c = 1; c < map.ListListPeopleContinent.size(); ++c) {
            const std::vector<pf::Ref<UnitPeople>>& people = map.ListListPeopleContinent[c];
            for (const pf::Ref<UnitPeople>& p : people)
                if (p) ++count[static_cast<size_t>(p->ThisEnumRole)];
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + std::string.
            if (!people.empty())
                lived.append(" ").append(std::to_string(c)).append(":").append(std::to_string(people.size()));
            if (const ControlVillage* v = data.ArrayVillage[c].get())
                villages.append(" ")
                    .append(std::to_string(c))
                    .append(":")
                    .append(std::to_string(v->float成長値).substr(0, 4));
            if (data.ArrayVillageFlag[c] == 1) villages += "*";
        }
        std::printf("  t=%4.0fs people G%d M%d C%d O%d on%s | villages%s\n", time, count[2], count[1],
                    count[3], count[4], lived.empty() ? " none" : lived.c_str(),
                    villages.empty() ? " none" : villages.c_str());
    }

private:
    static constexpr float kEvery = 5.0f;
    static constexpr float kWalkAway = 1.0f;
    static constexpr size_t kEnoughPeople = 5;

    void placeFirst() {
        Player& avatar = *manager_.Player;
        Tile* tile = avatar.SlotTileEnter.get();
        if (!tile) return;
        // A world that has people already (a loaded one, --demo) needs no first person.
        if (!manager_.CreateMap->ListListPeopleContinent[1].empty()) {
            placed_ = true;
            return;
        }
        if (!tile->CheckPutPeple()) return;
        ColliderCheck* c = tile->PutObjectInTile("People", *avatar.ThisColliderCheck);
        if (c) c->ThisUnitPeople->ThisEnumRole = EnumRole::Gathering;
        placed_ = true;
    }

    // The role a player would give someone for what it holds: builders and
    // food go to the manager, wood to the crafter once the village can spare
    // it, spears to the hunters; one person leaves when the village is settled.
    EnumRole wanted(const UnitPeople& p, const ControlVillage* village, bool migrantDue, bool crowded) const {
        const Data& data = *manager_.Data;
        const EnumItem item = p.ThisControlItem->SlotEnumItem;
        // A few hands are enough; after that food waits until the village can spare a birth.
        if ((item == EnumItem::Meat || item == EnumItem::PotWheat) &&
            (!crowded || (village && village->float成長値 >= 1.5f)))
            return EnumRole::Management;
        if (migrantDue && item == EnumItem::Nothing) return EnumRole::Outcast;
        const bool craftable = item != EnumItem::Nothing &&
                               std::find(data.ArrayItemCraft材料.begin(), data.ArrayItemCraft材料.end(),
                                         item) != data.ArrayItemCraft材料.end();
        if (village && craftable && village->float成長値 >= 1.25f) return EnumRole::Craft;
        if (data.ArrayItemVillage補修[static_cast<size_t>(item)] != EnumVillage::Nothing)
            return EnumRole::Management;
        return EnumRole::Gathering;
    }

    bool changeOneOn(size_t continent) {
        const CreateMap& map = *manager_.CreateMap;
        const ControlVillage* village = manager_.Data->ArrayVillage[continent].get();
        const std::vector<pf::Ref<UnitPeople>>& people = map.ListListPeopleContinent[continent];
        bool migrantDue = village && manager_.Data->ArrayVillageFlag[continent] == 1 && people.size() >= 2;
        for (const pf::Ref<UnitPeople>& p : people)
            if (p && p->ThisEnumRole == EnumRole::Outcast) migrantDue = false;
        // A settled village's crafter is the quickest way to a migrant.
        if (migrantDue && village->float成長値 >= 2.0f) {
            for (const pf::Ref<UnitPeople>& ref : people) {
                UnitPeople* p = ref.get();
                if (p && !p->SlotTween && p->ThisEnumRole == EnumRole::Craft) {
                    p->RoleChange();
                    return true;
                }
            }
        }
        for (const pf::Ref<UnitPeople>& ref : people) {
            UnitPeople* p = ref.get();
            // Migrants on their way and people spinning are left alone.
            if (!p || p->SlotTween || p->ThisEnumRole == EnumRole::Outcast) continue;
            const EnumRole want = wanted(*p, village, migrantDue, people.size() >= kEnoughPeople);
            if (want == p->ThisEnumRole) continue;
            // A crafter whose village has grown to 2 would leave; keep it unless that is the plan.
            if (p->ThisEnumRole == EnumRole::Craft && village && village->float成長値 >= 2.0f &&
                want != EnumRole::Outcast)
                continue;
            p->RoleChange();
            return true;
        }
        return false;
    }

    Manager& manager_;
    bool placed_ = false;
    float since_ = 0.0f;
    float walk_ = 0.0f;
};

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        pf::Log::Error("cannot write " + path);
        return false;
    }
    return true;
}

// What stands on the tiles at the end: animals and weather by kind, villages.
void PrintWildSummary(const CreateMap& map) {
    std::array<int, pf::EnumCount<EnumAnimal>()> animals{};
    std::array<int, pf::EnumCount<EnumWeather>()> weather{};
    int villages = 0;
    float growth = 0.0f;
    for (const auto& column : map.ArrayTileAll)
        for (const pf::Ref<Tile>& ref : column) {
            const Tile* tile = ref.get();
            if (!tile) continue;
            if (const ColliderCheck* a = tile->SlotObjectAnimal.get(); a && a->ThisUnitAnimal)
                ++animals[static_cast<size_t>(a->ThisUnitAnimal->SlotEnumAnimal)];
            if (const ColliderCheck* w = tile->SlotObjectWeather.get(); w && w->ThisUnitWeather)
                ++weather[static_cast<size_t>(w->ThisUnitWeather->SlotEnumWeather)];
            if (const ColliderCheck* t = tile->SlotObjectTerrain.get();
                t && t->ThisEnumTerrain == EnumTerrain::Village && t->ThisControlVillage) {
                ++villages;
                growth += t->ThisControlVillage->float成長値;
            }
        }
    std::string line = "  animals:";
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
    std::snprintf(villageText, sizeof villageText, "; villages: %d, mean growth %.2f", villages,
                  villages ? growth / static_cast<float>(villages) : 0.0f);
    line += villageText;
    std::printf("%s\n", line.c_str());
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int r = parse(argc, argv, options)) return r == 1 ? 0 : 2;

    pf::SettingsStore& store = pf::Prefs();
    if (!store.Open(pf::SettingsStore::ResolveFolder(options.dataDir))) return 1;
    if (options.seed) pf::Random::Seed(*options.seed);

    pf::Engine engine;
    engine.SetHeadless(true);
    pf::PhysicsWorld physics(engine);
    RegisterSampleScene(engine);
    if (!engine.LoadSceneNow(kSampleScene)) return 1;
    if (options.size || !options.dumpWorld.empty()) {
        const Manager* loaded = FindManager(engine);
        CreateMap* map = loaded ? loaded->CreateMap.get() : nullptr;
        if (!map) {
            pf::Log::Error("the scene has no world");
            return 1;
        }
        if (options.size) {
            if (*options.size < map->int区画Min) {
                std::fprintf(stderr, "firstfolk-sim: --size must be at least %d\n", map->int区画Min);
                return 2;
            }
            map->intWorldSize = *options.size;
        }
    }

    constexpr float kFrame = 1.0f / 60.0f;
    // Start-up runs before the first frame's updates; a dump wants start-up
    // alone, so its frame lets no time pass.
    engine.Frame(options.dumpWorld.empty() ? kFrame : 0.0f);
    Manager* manager = FindManager(engine);
    if (!manager || !manager->boolStartGame) {
        pf::Log::Error("start-up stopped; see the line above");
        return 1;
    }

    const Data& data = *manager->Data;
    std::printf("Firstfolk (headless)\n");
    std::printf("  tables: %zu terrain, %zu animal, %zu unit, %zu item, %zu role kinds\n",
                data.ArrayTerrainEnum.size(), data.ArrayAnimalEnum.size(), data.ArrayUnitEnum.size(),
                data.ArrayItemEnum.size(), data.ArrayRoleEnum.size());
    const CreateMap& map = *manager->CreateMap;
    std::printf("  world: %s, %d x %d tiles, %d continents\n",
                manager->WorldLoaded() ? "loaded" : "generated", map.intWorldSize, map.intWorldSize,
                map.int大陸数 - 1);
    std::printf("  知恵の実: %d, cleared worlds: %d\n", manager->intCost, manager->intReward);

    if (!options.dumpWorld.empty()) {
        if (!writeFile(options.dumpWorld, DumpWorld(*manager->CreateMap))) return 1;
        std::printf("  world written to %s\n", options.dumpWorld.c_str());
        return store.Flush() ? 0 : 1;
    }

    if (options.demo) manager->CreateMap->PutDemo();
    Player& avatar = *manager->Player;
    if (options.stick) avatar.Joystick->SetInput(options.stick->x, options.stick->y);
    if (options.play) {
        SimPlayer player(*manager);
        const double end = engine.time().time + options.seconds;
        double report = engine.time().time + 60.0;
        while (engine.time().time < end) {
            engine.Frame(kFrame);
            player.Step(kFrame);
            if (engine.time().time >= report) {
                player.Report(engine.time().time);
                report += 60.0;
            }
        }
    } else {
        engine.RunFor(options.seconds, kFrame);
    }
    std::printf("  simulated: %.1f s in %ld frames\n", engine.time().time, engine.time().frameCount);
    const glm::vec3 at = avatar.node().position();
    if (const Tile* tile = avatar.SlotTileEnter.get())
        std::printf("  avatar: (%.2f, %.2f, %.2f) on tile (%d, %d) of continent %d\n", at.x, at.y, at.z,
                    tile->int座標X, tile->int座標Z, tile->NoContinent);
    else
        std::printf("  avatar: (%.2f, %.2f, %.2f) on no tile yet\n", at.x, at.y, at.z);

    PrintWildSummary(*manager->CreateMap);

    if (options.save) {
        if (!manager->Save->SaveAll()) return 1;
        std::printf("  saved: %d people\n", store.GetInt("INTCOUNTPEOPLE"));
    }
    if (!store.Flush()) return 1;
    return 0;
}
