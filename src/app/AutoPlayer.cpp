#include "app/AutoPlayer.h"

#include "core/Data.h"
#include "core/Manager.h"
#include "interaction/SystemButton.h"
#include "interaction/SystemText.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Ui.h"
#include "scene/SampleScene.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlItem.h"
#include "units/ControlVillage.h"
#include "units/Player.h"
#include "units/UnitPeople.h"
#include "units/UnitWeather.h"
#include "world/CreateMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kThinkEvery = 0.5f;
// People the next continent gets, those on their way included: more only
// crowd it, and idle people raise weather that wears its village down.
constexpr int kSettlers = 3;
// People a settled village keeps: its manager and a gatherer to mend weather damage.
constexpr size_t kKeepAtHome = 2;
// A continent makes no more tools for food once this many live there.
constexpr size_t kEnoughPeople = 5;
// Growth a village must have before a crafter may spend it on a tool.
constexpr float kToolGrowth = 1.25f;
// A selected unit is let go after this long or this many taps, whatever happens.
constexpr float kHoldAtMost = 12.0f;
constexpr int kTapsAtMost = 6;
constexpr float kLeaveSeconds = 0.6f;
// World units a second at a full push: the dash stride of 0.15 at 50 steps a second.
constexpr float kDashSpeed = 7.5f;
// Standing still this long while pushing the stick: something is in the way.
constexpr float kStuckSeconds = 4.0f;
// Seconds (roughly) it tries one way off a continent before it tries another.
constexpr float kTravelPatience = 40.0f;
// After a clear it watches the celebration this long before it starts the next world.
constexpr float kAdmireSeconds = 10.0f;
constexpr float kMenuTapEvery = 1.0f;
// Touches after which weather that would not turn the right way is left alone.
constexpr int kSteerTries = 3;
// Simulated seconds a continent's people may do nothing before they are summoned, and between summons.
constexpr double kIdleSeconds = 240.0;
constexpr double kSummonEvery = 300.0;
// Growth up to which a village is given up with its continent's climate when its people are stuck.
constexpr float kResetGrowth = 1.25f;
// Seconds it gives a menu errand before it closes the menu and goes on.
constexpr float kMenuPatience = 20.0f;

// The grid step of a drift, as (x, z).
glm::ivec2 stepOf(EnumMove move) {
    switch (move) {
    case EnumMove::Up:
        return {0, 1};
    case EnumMove::Down:
        return {0, -1};
    case EnumMove::Right:
        return {1, 0};
    case EnumMove::Left:
        return {-1, 0};
    default:
        return {0, 0};
    }
}

const Tile* tileOf(const CreateMap& map, glm::ivec2 at) {
    if (at.x < 0 || at.y < 0 || at.x >= map.intWorldSize || at.y >= map.intWorldSize) return nullptr;
    return map.ArrayTileAll[static_cast<size_t>(at.x)][static_cast<size_t>(at.y)].get();
}

glm::vec2 flat(glm::vec3 v) {
    return {v.x, v.z};
}

EnumItem carried(const UnitPeople& p) {
    return p.ThisControlItem ? p.ThisControlItem->SlotEnumItem : EnumItem::Nothing;
}

bool builds(const Data& data, EnumItem item) {
    return item != EnumItem::Nothing &&
           data.ArrayItemVillage補修[static_cast<size_t>(item)] != EnumVillage::Nothing;
}

bool isFood(EnumItem item) {
    return item == EnumItem::Meat || item == EnumItem::PotWheat;
}

bool craftable(const Data& data, EnumItem item) {
    return item != EnumItem::Nothing &&
           std::find(data.ArrayItemCraft材料.begin(), data.ArrayItemCraft材料.end(), item) !=
               data.ArrayItemCraft材料.end();
}

// The tool the land's food asks for: a spear where animals are hunted, a pot where wheat grows.
EnumItem toolFor(EnumClimate climate) {
    return climate == EnumClimate::Desert ? EnumItem::Pot : EnumItem::Spear;
}

// A tap as a finger gives it: only on a button that is on screen and answers.
bool tapShown(pf::Node* node, std::string_view mode) {
    if (!node || node->name() != mode || pf::Ui::EffectiveAlpha(*node) <= 0.01f) return false;
    return pf::Ui::Tap(*node);
}

bool tapShown(SystemButton* button, std::string_view mode) {
    return button && tapShown(&button->node(), mode);
}

bool isDesertGround(const Tile& t) {
    return t.SlotObjectTerrain && t.SlotObjectTerrain->ThisEnumTerrain == EnumTerrain::Desert;
}

} // namespace

bool AutoPlayer::DriftReaches(const CreateMap& map, const Tile& from, EnumMove drift, const Tile& target) {
    const glm::ivec2 step = stepOf(drift);
    if (step == glm::ivec2(0)) return &from == &target;
    // Either way along the line, up to where the drift turns back: the sea, another continent, the edge.
    for (const glm::ivec2 way : {step, -step}) {
        for (glm::ivec2 at{from.int座標X, from.int座標Z};; at += way) {
            const Tile* t = tileOf(map, at);
            if (!t || t->NoContinent != from.NoContinent) break;
            if (t == &target) return true;
        }
    }
    return false;
}

std::vector<EnumMove> AutoPlayer::SafeDrifts(const CreateMap& map, const Tile& from, EnumMove drift,
                                             const Tile& village) {
    std::vector<EnumMove> ways;
    if (!DriftReaches(map, from, drift, village)) return ways;
    const bool upDown = drift == EnumMove::Up || drift == EnumMove::Down;
    const EnumMove across[2] = {upDown ? EnumMove::Right : EnumMove::Up,
                                upDown ? EnumMove::Left : EnumMove::Down};
    for (const EnumMove way : across) {
        const Tile* behind = tileOf(map, glm::ivec2{from.int座標X, from.int座標Z} - stepOf(way));
        if (!behind || behind->NoContinent != from.NoContinent) continue;
        if (&from == &village || !DriftReaches(map, from, way, village)) ways.push_back(way);
    }
    return ways;
}

const Tile* AutoPlayer::OpenestTile(const CreateMap& map, int continent) {
    auto open = [&](const Tile* t) { return t && t->NoContinent == continent && !isDesertGround(*t); };
    const Tile* best = nullptr;
    int bestOpen = 0;
    for (const pf::Ref<Tile>& ref : map.ListListTileContinent[static_cast<size_t>(continent)]) {
        const Tile* tile = ref.get();
        if (!open(tile)) continue;
        int around = 0;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dz = -2; dz <= 2; ++dz)
                around += open(tileOf(map, {tile->int座標X + dx, tile->int座標Z + dz})) ? 1 : 0;
        if (around > bestOpen) {
            best = tile;
            bestOpen = around;
        }
    }
    return best;
}

AutoPlayer::AutoPlayer(pf::Engine& engine, unsigned long long seed)
    : engine_(engine), random_(seed * 6364136223846793005ull + 1442695040888963407ull) {}

float AutoPlayer::random01() {
    random_ = random_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(random_ >> 40) / static_cast<float>(1ull << 24);
}

void AutoPlayer::stick(Manager& manager, glm::vec2 axes) {
    if (pf::Joystick* joystick = manager.Player->Joystick.get()) joystick->SetInput(axes.x, axes.y);
}

void AutoPlayer::Step(float seconds) {
    frameSeconds_ = seconds;
    Manager* manager = FindManager(engine_);
    if (!manager || !manager->boolStartGame || !manager->Player) return;
    if (manager != manager_) {
        manager_ = manager;
        ways_.Clear();
        crossings_.clear();
        changes_.clear();
        steers_.clear();
        steerTries_.clear();
        workSeen_.clear();
        summonFor_ = 0;
        menuSummon_ = false;
        resetToo_ = false;
        think_ = 0.0f;
    }
    Player& avatar = *manager->Player;
    const CreateMap& map = *manager->CreateMap;
    if (map.boolGameClear) {
        if (playOn_) return startNextWorld(*manager, seconds);
        return stick(*manager, {0.0f, 0.0f});
    }

    // A menu holds the world still; it is closed by the toggle it opened with.
    if (engine_.time().timeScale == 0.0f) {
        if (menuSummon_ && (menuFor_ += seconds) < kMenuPatience) return useMenu(*manager);
        menuSummon_ = false;
        if (!tapShown(manager->ButtonSpecial.get(), "ButtonSpecialOff"))
            tapShown(manager->ButtonSystem.get(), "ButtonSystemOff");
        return;
    }
    clock_ += seconds;
    if (avatar.ThisColliderCheck && avatar.ThisColliderCheck->Tween強制移動) return;
    if (crossings_.empty()) buildCrossings(*manager);

    if ((think_ -= seconds) <= 0.0f) {
        think_ = kThinkEvery;
        plan(*manager);
    }

    if (leave_ > 0.0f) {
        leave_ -= seconds;
        stick(*manager, leaveAxes_);
        return;
    }
    if (ColliderCheck* selected = avatar.SlotColliderTarget.get()) {
        heldFor_ += seconds;
        return actOnSelected(*manager, *selected);
    }
    held_ = nullptr;
    heldFor_ = 0.0f;
    heldTaps_ = 0;

    // The first person of the world, on the continent of origin.
    if (map.ListListPeopleContinent.size() > 1 && map.ListListPeopleContinent[1].empty()) {
        if (tapShown(manager->ButtonCheck.get(), "PutPeple")) {
            ++taps_;
            return stick(*manager, {0.0f, 0.0f});
        }
        const Tile* tile = avatar.SlotTileEnter.get();
        if (tile && tile->NoContinent == 1) {
            // Standing on a tile that offers nothing (a village): step on.
            return stick(*manager, {0.0f, -0.5f});
        }
        if (!tile) return stick(*manager, {0.0f, -0.3f});
        return travelTo(*manager, 1);
    }
    drive(*manager, seconds);
}

// The clear is celebrated first; then the system menu's new world with both
// of its questions answered yes, a tap a second as a hand would give them.
void AutoPlayer::startNextWorld(Manager& manager, float seconds) {
    if (leave_ > 0.0f) {
        leave_ -= seconds;
        return stick(manager, leaveAxes_);
    }
    // Touching a unit hides the system menu's toggle: it steps away first.
    if (ColliderCheck* selected = manager.Player->SlotColliderTarget.get()) {
        held_ = selected;
        heldWant_ = EnumRole::Nothing;
        return actOnSelected(manager, *selected);
    }
    stick(manager, {0.0f, 0.0f});
    if ((clearedFor_ += seconds) < kAdmireSeconds || (menuWait_ -= seconds) > 0.0f) return;
    pf::Node* confirm = manager.SystemText->ButtonDis ? &manager.SystemText->ButtonDis->node() : nullptr;
    if (tapShown(confirm, "NewGame")) {
        // The scene reloads at the end of this frame; the next world is planned anew.
        ++newWorlds_;
        manager_ = nullptr;
        clearedFor_ = 0.0f;
        menuWait_ = 0.0f;
        return;
    }
    pf::Node* menu = manager.TransformBoxSystemMenu.get();
    if (tapShown(confirm, "NewGameDoubleCheck") ||
        tapShown(manager.ButtonSpecial.get(), "ButtonSpecialOff") ||
        tapShown(manager.ButtonSystem.get(), "ButtonSystemOn") ||
        (menu && tapShown(menu->Find("ButtonNewGame"), "ButtonNewGame")))
        menuWait_ = kMenuTapEvery;
}

void AutoPlayer::plan(Manager& manager) {
    const CreateMap& map = *manager.CreateMap;
    const Data& data = *manager.Data;
    continents_ = map.int大陸数;
    frontier_ = 0;
    for (int k = 1; k < continents_; ++k)
        if (data.ArrayVillageFlag[static_cast<size_t>(k)] != 1) {
            frontier_ = k;
            break;
        }
    changes_.clear();
    int migrantsDue = kSettlers;
    for (const auto& people : map.ListListPeopleContinent)
        for (const pf::Ref<UnitPeople>& p : people)
            if (p && p->ThisEnumRole == EnumRole::Outcast) --migrantsDue;
    if (frontier_ > 0)
        migrantsDue -= static_cast<int>(map.ListListPeopleContinent[static_cast<size_t>(frontier_)].size());
    // The frontier first: its people decide when the world moves on.
    if (frontier_ > 0) planContinent(manager, frontier_, frontier_, migrantsDue);
    for (int c = 1; c < continents_; ++c)
        if (c != frontier_) planContinent(manager, c, frontier_, migrantsDue);

    planWeather(manager);
    planSummon(manager);

    // Waits where the next settling will happen; before anyone lives there,
    // with the migrants' home, whose village sends them.
    homeContinent_ = frontier_ > 0 ? frontier_ : 1;
    if (frontier_ > 0 && map.ListListPeopleContinent[static_cast<size_t>(frontier_)].empty()) {
        for (int c = continents_ - 1; c >= 1; --c)
            if (!map.ListListPeopleContinent[static_cast<size_t>(c)].empty()) {
                homeContinent_ = c;
                break;
            }
    }
    // The last continent settled unseen (or is about to): only a settling in
    // front of the avatar clears the world, so it waits there for the next one.
    const int last = continents_ - 1;
    if (last >= 1 && (frontier_ == 0 || (frontier_ != last && data.ArrayVillage[static_cast<size_t>(last)] &&
                                         data.ArrayVillage[static_cast<size_t>(last)]->float成長値 >= 1.5f)))
        homeContinent_ = last;
}

void AutoPlayer::planContinent(Manager& manager, int continent, int frontier, int& migrantsDue) {
    const CreateMap& map = *manager.CreateMap;
    const Data& data = *manager.Data;
    const size_t c = static_cast<size_t>(continent);
    std::vector<UnitPeople*> people;
    for (const pf::Ref<UnitPeople>& ref : map.ListListPeopleContinent[c])
        if (UnitPeople* p = ref.get(); p && p->ThisEnumRole != EnumRole::Outcast) people.push_back(p);
    if (people.empty()) return;
    const ControlVillage* village = data.ArrayVillage[c].get();
    const EnumClimate climate = map.ListListTileContinent[c].empty()
                                    ? EnumClimate::Prairie
                                    : map.ListListTileContinent[c].front()->SlotEnumClimate;
    auto want = [&](UnitPeople* p, EnumRole role) {
        if (p->ThisEnumRole != role) changes_.push_back({pf::Ref<UnitPeople>(p), role, continent});
    };

    if (!village) {
        // The first holder of a building material founds; a manager already carrying one goes on.
        UnitPeople* founder = nullptr;
        for (UnitPeople* p : people)
            if (p->ThisEnumRole == EnumRole::Management && builds(data, carried(*p))) founder = p;
        for (UnitPeople* p : people)
            if (!founder && builds(data, carried(*p))) founder = p;
        for (UnitPeople* p : people)
            want(p, p == founder ? EnumRole::Management : EnumRole::Gathering);
        return;
    }

    const float growth = village->float成長値;
    // Tools for food, and the births they bring, cost growth: only a continent
    // not yet settled spends it. A settled one that fell below 2 would turn
    // every migrant back to it. But the last one, settled unseen, must fall
    // below 2 and settle again in front of the avatar to clear the world.
    const int flag = data.ArrayVillageFlag[c];
    const bool lastUnseen = continent == continents_ - 1 && !map.boolGameClear;
    const bool mayGrow =
        growth >= kToolGrowth && (flag == 0 || (flag == 2 && continent == frontier) || lastUnseen);
    if (people.size() == 1) {
        // Alone, it gathers and then carries what it found to the village itself,
        // and makes itself a tool for food while the village can spare it.
        UnitPeople* p = people.front();
        const EnumItem item = carried(*p);
        const bool tool = mayGrow && craftable(data, item) && item != toolFor(climate);
        want(p, tool                                 ? EnumRole::Craft
                : builds(data, item) || isFood(item) ? EnumRole::Management
                                                     : EnumRole::Gathering);
        return;
    }
    const bool settled = flag == 1;
    UnitPeople* home = nullptr;
    for (UnitPeople* p : people)
        if (!home && p->ThisEnumRole == EnumRole::Management) home = p;
    for (UnitPeople* p : people)
        if (!home && carried(*p) == EnumItem::Nothing) home = p;
    if (!home) home = people.front();

    const EnumItem tool = toolFor(climate);
    bool toolAround = false;
    bool crafting = false;
    for (UnitPeople* p : people) {
        const EnumItem item = carried(*p);
        toolAround = toolAround || item == tool || isFood(item);
        crafting = crafting || (p->ThisEnumRole == EnumRole::Craft && craftable(data, item));
    }
    bool toolWanted = !toolAround && !crafting && people.size() < kEnoughPeople && mayGrow;
    const bool sends = settled && frontier > 0 && frontier != continent && growth >= 2.0f;
    size_t staying = people.size();

    for (UnitPeople* p : people) {
        const EnumItem item = carried(*p);
        if (p == home) {
            want(p, EnumRole::Management);
        } else if (p->ThisEnumRole == EnumRole::Craft && craftable(data, item)) {
            want(p, EnumRole::Craft);
        } else if (p->ThisEnumRole == EnumRole::Management && (builds(data, item) || isFood(item))) {
            want(p, EnumRole::Management);
        } else if (toolWanted && craftable(data, item) && item != tool) {
            toolWanted = false;
            want(p, EnumRole::Craft);
        } else if (sends && migrantsDue > 0 && staying > kKeepAtHome && !builds(data, item) &&
                   !isFood(item)) {
            // What a migrant carries is dropped on the far shore; only what the village can use is kept.
            --migrantsDue;
            --staying;
            want(p, EnumRole::Outcast);
        } else {
            want(p, EnumRole::Gathering);
        }
    }
}

void AutoPlayer::planWeather(Manager& manager) {
    const CreateMap& map = *manager.CreateMap;
    const Data& data = *manager.Data;
    steers_.clear();
    for (int c = 1; c < continents_; ++c) {
        const ControlVillage* village = data.ArrayVillage[static_cast<size_t>(c)].get();
        if (!village || !village->ThisColliderCheck || !village->ThisColliderCheck->ThisTile) continue;
        const Tile& home = *village->ThisColliderCheck->ThisTile;
        for (const pf::Ref<Tile>& ref : map.ListListTileContinent[static_cast<size_t>(c)]) {
            const Tile* tile = ref.get();
            ColliderCheck* weather = tile ? tile->SlotObjectWeather.get() : nullptr;
            if (!weather || weather->Tween強制移動) continue;
            const auto tries = steerTries_.find(weather);
            if (tries != steerTries_.end() && tries->second >= kSteerTries) continue;
            const std::vector<EnumMove> ways = SafeDrifts(map, *tile, weather->SlotEnumMoveDirection, home);
            if (!ways.empty()) steers_.push_back({pf::Ref<ColliderCheck>(weather), ways.front(), c});
        }
    }
}

void AutoPlayer::planSummon(Manager& manager) {
    const CreateMap& map = *manager.CreateMap;
    const size_t n = static_cast<size_t>(continents_);
    if (workSeen_.size() != n) {
        workSeen_.assign(n, 0);
        workAt_.assign(n, clock_);
        summonedAt_.assign(n, -kSummonEvery);
        idleSummons_.assign(n, 0);
    }
    if (summonFor_ > 0 && clock_ - summonedAt_[static_cast<size_t>(summonFor_)] < kSummonEvery)
        summonFor_ = 0;
    for (size_t c = 1; c < n; ++c) {
        // Who lives here, in what role, carrying what: any change is work done.
        uint64_t seen = map.ListListPeopleContinent[c].size();
        bool migrants = false;
        for (const pf::Ref<UnitPeople>& p : map.ListListPeopleContinent[c]) {
            if (!p) continue;
            migrants = migrants || p->ThisEnumRole == EnumRole::Outcast;
            const uint64_t id = reinterpret_cast<uintptr_t>(p.get());
            seen = seen * 1099511628211ull ^ (id + static_cast<uint64_t>(p->ThisEnumRole) * 31 +
                                              static_cast<uint64_t>(carried(*p)) * 977);
        }
        if (seen != workSeen_[c]) {
            workSeen_[c] = seen;
            workAt_[c] = clock_;
            idleSummons_[c] = 0;
        }
        const bool workToDo = migrants || !manager.Data->ArrayVillage[c] || static_cast<int>(c) == frontier_;
        if (!summonFor_ && workToDo && !map.ListListPeopleContinent[c].empty() &&
            clock_ - workAt_[c] > kIdleSeconds && clock_ - summonedAt_[c] > kSummonEvery &&
            summonTile(manager, static_cast<int>(c))) {
            summonFor_ = static_cast<int>(c);
            // A summon has not helped: the land itself offers nothing in reach. A
            // village little more than founded loses at most one material by the
            // reset, as the next founding starts at 1.0.
            const ControlVillage* village = manager.Data->ArrayVillage[c].get();
            resetToo_ = idleSummons_[c] >= 1 && manager.Data->ArrayVillageFlag[c] != 1 &&
                        (!village || village->float成長値 <= kResetGrowth);
        }
    }
}

// Migrants are summoned to the shore they should cross from; the others to open ground.
const Tile* AutoPlayer::summonTile(Manager& manager, int continent) const {
    const CreateMap& map = *manager.CreateMap;
    bool migrants = false;
    for (const pf::Ref<UnitPeople>& p : map.ListListPeopleContinent[static_cast<size_t>(continent)])
        migrants = migrants || (p && p->ThisEnumRole == EnumRole::Outcast);
    if (migrants && frontier_ > 0 && frontier_ != continent) {
        const int hop = routes_.NextHop(continents_, continent, frontier_);
        for (const size_t i : routes_.From(continent))
            if (const Crossing& c = crossings_[i]; c.to == hop && c.from && !isDesertGround(*c.from))
                return c.from.get();
    }
    return OpenestTile(map, continent);
}

// Stands on the tile, then opens the special menu for the summon.
void AutoPlayer::summon(Manager& manager, const Tile& tile) {
    Player& avatar = *manager.Player;
    const glm::vec3 centre = tile.ThisTransform->position();
    if (avatar.SlotTileEnter.get() != &tile ||
        glm::distance(flat(centre), flat(avatar.ThisTransform->position())) > 1.0f)
        return walkTo(manager, centre, true);
    stick(manager, {0.0f, 0.0f});
    if (tapShown(manager.ButtonSpecial.get(), "ButtonSpecialOn")) {
        menuSummon_ = true;
        menuFor_ = 0.0f;
    }
}

// In the open special menu: the summon while there is fruit, else the advert that brings more.
void AutoPlayer::useMenu(Manager& manager) {
    const size_t c = static_cast<size_t>(summonFor_);
    if (resetToo_) {
        pf::Node* box = manager.TransformBoxSpecialMenu.get();
        if (tapShown(box ? box->Find("ButtonResetClimate") : nullptr, "ButtonResetClimate")) {
            ++resets_;
            resetToo_ = false;
            menuSummon_ = false;
            idleSummons_[c] = 0;
            summonedAt_[c] = clock_;
            summonFor_ = 0;
        }
        return;
    }
    if (tapShown(manager.ButtonCollectPeople.get(), "ButtonCollectPeople")) {
        ++summons_;
        ++idleSummons_[c];
        menuSummon_ = false;
        summonedAt_[c] = clock_;
        summonFor_ = 0;
        return;
    }
    pf::Node* confirm = manager.SystemText && manager.SystemText->ButtonDis
                            ? &manager.SystemText->ButtonDis->node()
                            : nullptr;
    if (tapShown(confirm, "ShowReward")) {
        ++adverts_;
        return;
    }
    tapShown(manager.ButtonReward.get(), "ButtonReward");
}

// Walks round the weather to the side it should leave by, then into it.
void AutoPlayer::steer(Manager& manager, const Steer& order) {
    const glm::vec2 w = flat(order.weather->ThisTransform->position());
    const glm::vec2 at = flat(manager.Player->ThisTransform->position());
    const glm::ivec2 grid = stepOf(order.drift);
    const glm::vec2 d{static_cast<float>(grid.x), static_cast<float>(grid.y)};
    const glm::vec2 across{-d.y, d.x};
    const glm::vec2 rel = at - w;
    const float along = glm::dot(rel, d);
    const float aside = glm::dot(rel, across);
    const float tile = CreateMap::FLOAT_SCALE_WORLD;
    // Well inside the quarter behind it: straight on, the touch turns it the right way.
    if (along < -1.0f && std::abs(aside) < -along * 0.6f) return walkTo(manager, {w.x, 0.0f, w.y}, false);
    const Tile* here = manager.Player->SlotTileEnter.get();
    auto onLand = [&](glm::vec2 p) {
        const Tile* t = tileAt(manager, p);
        return t && here && t->NoContinent == here->NoContinent;
    };
    glm::vec2 goal = w - d * tile;
    // From in front or beside it, round it by a corner, not through it.
    if (along > -tile * 0.5f) {
        const float side = aside >= 0.0f ? 1.0f : -1.0f;
        for (const float s : {side, -side}) {
            const glm::vec2 corner = w - d * tile * 0.7f + across * s * tile;
            if (onLand(corner)) {
                goal = corner;
                break;
            }
        }
    }
    if (!onLand(goal)) goal = w - d * tile * 0.6f;
    walkTo(manager, {goal.x, 0.0f, goal.y}, false);
}

bool AutoPlayer::staysOnLand(Manager& manager, glm::vec2 way, float distance) const {
    const Tile* here = manager.Player->SlotTileEnter.get();
    if (!here) return true;
    const glm::vec2 from = flat(manager.Player->ThisTransform->position());
    for (float d = 1.0f; d <= distance + 2.5f; d += 1.0f) {
        const Tile* t = tileAt(manager, from + way * d);
        if (!t || t->NoContinent != here->NoContinent) return false;
    }
    return true;
}

const AutoPlayer::Change* AutoPlayer::changeFor(const UnitPeople& person) const {
    for (const Change& c : changes_)
        if (c.person.get() == &person) return &c;
    return nullptr;
}

void AutoPlayer::actOnSelected(Manager& manager, ColliderCheck& selected) {
    if (held_.get() != &selected) {
        held_ = &selected;
        heldTaps_ = 0;
        heldFor_ = 0.0f;
        const Change* change = selected.ThisUnitPeople ? changeFor(*selected.ThisUnitPeople) : nullptr;
        heldWant_ = change ? change->role : EnumRole::Nothing;
        // The touch has turned the weather already; whether it went the right way is seen now.
        for (const Steer& order : steers_)
            if (order.weather.get() == &selected) {
                if (selected.SlotEnumMoveDirection == order.drift)
                    ++steered_;
                else
                    ++steerTries_[&selected];
            }
    }
    UnitPeople* person = selected.ThisUnitPeople.get();
    const bool done = !person || heldWant_ == EnumRole::Nothing || person->ThisEnumRole == heldWant_ ||
                      heldFor_ > kHoldAtMost || heldTaps_ >= kTapsAtMost;
    if (!done) {
        stick(manager, {0.0f, 0.0f});
        if (!person->SlotTween && tapShown(manager.Button干渉.get(), "PeopleRoleChange")) {
            ++heldTaps_;
            ++taps_;
        }
        return;
    }
    if (chase_.get() == person) chase_ = nullptr;
    // Steps away from what it touches until the touch ends: of the eight ways
    // nearest to straight away, the first that stays on this continent's land,
    // since a step into the sea would drift it off to another shore.
    glm::vec2 away =
        flat(manager.Player->ThisTransform->position()) - flat(selected.ThisTransform->position());
    if (glm::dot(away, away) < 1e-6f) away = {0.0f, -1.0f};
    away = glm::normalize(away);
    const float base = std::atan2(away.y, away.x);
    for (float turn : {0.0f, 0.785f, -0.785f, 1.571f, -1.571f, 2.356f, -2.356f, 3.142f}) {
        const glm::vec2 way{std::cos(base + turn), std::sin(base + turn)};
        if (staysOnLand(manager, way, kLeaveSeconds * kDashSpeed)) {
            away = way;
            break;
        }
    }
    leaveAxes_ = glm::normalize(away);
    leave_ = kLeaveSeconds;
    stick(manager, leaveAxes_);
}

void AutoPlayer::drive(Manager& manager, float seconds) {
    Player& avatar = *manager.Player;
    const glm::vec3 at = avatar.ThisTransform->position();
    const glm::vec2 pushed{avatar.Joystick->Horizontal(), avatar.Joystick->Vertical()};
    if (glm::dot(pushed, pushed) > 0.01f && glm::distance(flat(at), flat(lastPosition_)) < 0.02f)
        stillFor_ += seconds;
    else
        stillFor_ = 0.0f;
    lastPosition_ = at;
    if (wander_ > 0.0f) {
        wander_ -= seconds;
        return stick(manager, wanderAxes_);
    }
    if (stillFor_ > kStuckSeconds) {
        // Something holds it (a slope, a corner of the coast): a short walk aside.
        stillFor_ = 0.0f;
        const float angle = random01() * 6.2831853f;
        wanderAxes_ = {std::cos(angle), std::sin(angle)};
        wander_ = 1.0f;
        return stick(manager, wanderAxes_);
    }

    const Tile* tile = avatar.SlotTileEnter.get();
    const int here = tile ? tile->NoContinent : 0;
    // The nearest person on this continent whose role should change; else one elsewhere.
    const UnitPeople* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    int elsewhere = 0;
    for (const Change& change : changes_) {
        const UnitPeople* p = change.person.get();
        if (!p) continue;
        if (change.continent != here) {
            // The frontier's errands come first, then the lowest continent.
            if (!elsewhere || change.continent == frontier_) elsewhere = change.continent;
            continue;
        }
        const float d = glm::distance(flat(p->ThisColliderCheck->ThisTransform->position()), flat(at));
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    // Once the last continent has a village it stays there: the clear is seen
    // only there. Unless the village is far from settling with too few people:
    // then it fetches more first.
    const ControlVillage* lastVillage =
        here == continents_ - 1 ? manager.Data->ArrayVillage[static_cast<size_t>(here)].get() : nullptr;
    const bool lastStands = lastVillage && (frontier_ == here || homeContinent_ == here) &&
                            (lastVillage->float成長値 >= 1.5f ||
                             manager.CreateMap->ListListPeopleContinent[static_cast<size_t>(here)].size() >=
                                 static_cast<size_t>(kSettlers));
    if (best) {
        chase_ = const_cast<UnitPeople*>(best);
        return walkTo(manager, best->ThisColliderCheck->ThisTransform->position(), false);
    }
    // Then people stuck on this continent, or on another.
    if (summonFor_ > 0 && (summonFor_ == here || !lastStands)) {
        if (summonFor_ != here) return travelTo(manager, summonFor_);
        if (const Tile* tile = summonTile(manager, here)) return summon(manager, *tile);
    }
    // Then the weather on a village's line here, the nearest first.
    const Steer* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    int steerElsewhere = 0;
    for (const Steer& order : steers_) {
        if (!order.weather) continue;
        if (order.continent != here) {
            if (!steerElsewhere) steerElsewhere = order.continent;
            continue;
        }
        const float d = glm::distance(flat(order.weather->ThisTransform->position()), flat(at));
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = &order;
        }
    }
    // A founder waiting on the frontier comes before weather here: founding opens the continent.
    const bool founderWaits = elsewhere == frontier_ && frontier_ > 0 && !lastStands &&
                              !manager.Data->ArrayVillage[static_cast<size_t>(frontier_)];
    if (nearest && !founderWaits) return steer(manager, *nearest);
    if (!elsewhere) elsewhere = steerElsewhere;
    if (elsewhere && !lastStands) return travelTo(manager, elsewhere);
    if (here != homeContinent_ && !lastStands) return travelTo(manager, homeContinent_);

    // Waits by the village, or by the people, without touching anyone.
    const CreateMap& map = *manager.CreateMap;
    glm::vec3 goal = at;
    if (const ControlVillage* v = manager.Data->ArrayVillage[static_cast<size_t>(here)].get())
        goal = v->ThisColliderCheck->ThisTransform->position();
    else if (here > 0 && !map.ListListPeopleContinent[static_cast<size_t>(here)].empty())
        if (const UnitPeople* p = map.ListListPeopleContinent[static_cast<size_t>(here)].front().get())
            goal = p->ThisColliderCheck->ThisTransform->position();
    if (glm::distance(flat(goal), flat(at)) > 7.0f) return walkTo(manager, goal, true);
    stick(manager, {0.0f, 0.0f});
}

// The tile whose cell holds this point of the ground, or null off the grid.
const Tile* AutoPlayer::tileAt(const Manager& manager, glm::vec2 point) const {
    const CreateMap& map = *manager.CreateMap;
    const int x = static_cast<int>(std::lround(point.x / CreateMap::FLOAT_SCALE_WORLD));
    const int z = static_cast<int>(std::lround(point.y / CreateMap::FLOAT_SCALE_WORLD));
    if (x < 0 || z < 0 || x >= map.intWorldSize || z >= map.intWorldSize) return nullptr;
    return map.ArrayTileAll[static_cast<size_t>(x)][static_cast<size_t>(z)].get();
}

// Where to head for now on the way to GOAL: GOAL itself while the straight
// line stays on this continent's land, else the next tile of the shortest
// way over its land (a bay between would end the walk in the sea).
glm::vec2 AutoPlayer::wayPoint(const Manager& manager, glm::vec2 goal) const {
    const glm::vec2 at = flat(manager.Player->ThisTransform->position());
    const Tile* start = tileAt(manager, at);
    const Tile* end = tileAt(manager, goal);
    if (!start || !end || start == end || start->NoContinent == 0 || end->NoContinent != start->NoContinent)
        return goal;
    const float length = glm::distance(goal, at);
    bool open = true;
    for (float d = 1.0f; d < length && open; d += 1.0f) {
        const Tile* t = tileAt(manager, at + (goal - at) / length * d);
        open = t && t->NoContinent == start->NoContinent;
    }
    if (open) return goal;
    // The walk out of the goal is kept while the avatar heads for the same goal.
    const CreateMap& map = *manager.CreateMap;
    const int n = map.intWorldSize;
    const auto continentOf = [&map](int x, int z) {
        const Tile* t = map.ArrayTileAll[static_cast<size_t>(x)][static_cast<size_t>(z)].get();
        return t ? t->NoContinent : -1;
    };
    const int step = ways_.NextStep(n, continentOf, start->int座標X * n + start->int座標Z,
                                    end->int座標X * n + end->int座標Z);
    if (step < 0) return goal;
    const Tile* next = map.ArrayTileAll[static_cast<size_t>(step / n)][static_cast<size_t>(step % n)].get();
    return next && next->ThisTransform ? flat(next->ThisTransform->position()) : goal;
}

void AutoPlayer::walkTo(Manager& manager, glm::vec3 goal, bool slowNear) {
    const glm::vec2 way = wayPoint(manager, flat(goal));
    if (way != flat(goal)) slowNear = false;
    glm::vec2 d = way - flat(manager.Player->ThisTransform->position());
    const float length = glm::length(d);
    if (length < 0.05f) return stick(manager, {0.0f, 0.0f});
    // Full push dashes; close to a waiting place it walks.
    stick(manager, d / length * (slowNear && length < 10.0f ? 0.6f : 1.0f));
}

void AutoPlayer::travelTo(Manager& manager, int continent) {
    Player& avatar = *manager.Player;
    const Tile* tile = avatar.SlotTileEnter.get();
    if (!tile) return;
    const int here = tile->NoContinent;
    const CreateMap& map = *manager.CreateMap;
    if (here == continent) {
        // Arrived: toward the continent's middle tile.
        const auto& tiles = map.ListListTileContinent[static_cast<size_t>(continent)];
        if (tiles.empty()) return;
        return walkTo(manager, tiles[tiles.size() / 2]->ThisTransform->position(), true);
    }
    const int hop = routes_.NextHop(continents_, here, continent);
    // A crossing that does not get it off this continent in a while (a walk to
    // its shore that keeps ending in the sea, a shore it cannot reach) gives
    // way to another one, taken in turn.
    if (here != travelFrom_) {
        travelFrom_ = here;
        travelFor_ = 0.0f;
        detour_ = 0;
    } else if ((travelFor_ += frameSeconds_) > kTravelPatience) {
        travelFor_ = 0.0f;
        ++detour_;
    }
    const Crossing* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    const glm::vec2 at = flat(avatar.ThisTransform->position());
    const std::vector<size_t>& off = routes_.From(here);
    int offHere = 0;
    for (const size_t i : off)
        if (crossings_[i].from) ++offHere;
    int index = 0;
    for (const size_t i : off) {
        const Crossing& c = crossings_[i];
        if (!c.from) continue;
        if (detour_ > 0) {
            if (index++ == (detour_ * 7) % std::max(offHere, 1)) best = &c;
            continue;
        }
        if (c.to != hop) continue;
        const float d = glm::distance(flat(c.from->ThisTransform->position()), at);
        if (d < bestDistance) {
            bestDistance = d;
            best = &c;
        }
    }
    if (!best) {
        // No way known from here: any crossing off this continent.
        for (const size_t i : off)
            if (crossings_[i].from) {
                best = &crossings_[i];
                break;
            }
        if (!best) return stick(manager, {0.0f, 0.0f});
    }
    // On the shore tile, or at its middle (a drift can leave the avatar's tile
    // one behind where it stands): on into the sea.
    const glm::vec3 shore = best->from->ThisTransform->position();
    if (tile == best->from.get() || glm::distance(flat(shore), at) < 0.5f) {
        // Keeps pushing until the sea takes it, whatever tile the avatar counts as its own meanwhile.
        wanderAxes_ = best->direction;
        wander_ = 1.5f;
        return stick(manager, best->direction);
    }
    walkTo(manager, shore, false);
}

void AutoPlayer::buildCrossings(Manager& manager) {
    const CreateMap& map = *manager.CreateMap;
    static constexpr EnumMove kDirections[] = {EnumMove::Up, EnumMove::Down, EnumMove::Right, EnumMove::Left};
    static constexpr glm::vec2 kAxes[] = {{0.0f, 1.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}};
    routes_.Clear();
    for (size_t c = 1; c < map.ListListTileContinent.size(); ++c)
        for (const pf::Ref<Tile>& ref : map.ListListTileContinent[c]) {
            Tile* tile = ref.get();
            if (!tile) continue;
            for (size_t d = 0; d < 4; ++d) {
                Tile* sea = tile->TileDirection(kDirections[d]);
                if (!sea || sea->SlotEnumClimate != EnumClimate::Ocean) continue;
                const Tile* shore = tile->CheckTileOverOcean(*sea);
                if (!shore || shore->NoContinent == tile->NoContinent || shore->NoContinent == 0) continue;
                crossings_.push_back({pf::Ref<Tile>(tile), kAxes[d], shore->NoContinent});
                routes_.Add(tile->NoContinent, shore->NoContinent);
            }
        }
}
