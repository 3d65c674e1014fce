#include "units/UnitPeople.h"

#include "core/Data.h"
#include "core/Manager.h"
#include "interaction/Effect.h"
#include "interaction/SystemAudio.h"
#include "interaction/SystemText.h"
#include "interaction/UiFollow.h"
#include "persistence/Save.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Rotation.h"
#include "platform/core/Tween.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Label.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlItem.h"
#include "units/ControlVillage.h"
#include "units/Player.h"
#include "units/UnitAnimal.h"
#include "world/CreateMap.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr float kTurnSeconds = 1.0f;
constexpr float kDecideMin = 5.0f;
constexpr float kDecideMax = 7.0f;

constexpr float kGrowthMaterial = 0.25f;
constexpr float kGrowthCraft = -0.25f;
constexpr float kGrowthBirth = -0.25f;
constexpr float kGrowthFounded = 1.0f;
constexpr float kFoundedDelay = 5.0f;
constexpr float kBirthDelay = 1.0f;
constexpr float kSpinSeconds = 0.5f;
constexpr float kRoleDisSeconds = 2.0f;
constexpr float kMigrantGrowth = 2.0f;

// A walk is checked every half unit, over the body's half width and a margin;
// only what the body itself overlaps at the start counts as entered.
constexpr float kPathStep = 0.5f;
constexpr float kPathHalfWidth = 0.5f;
constexpr float kBodyHalfWidth = 0.25f;

bool isFood(EnumItem item) {
    return item == EnumItem::PotWheat || item == EnumItem::Meat;
}

bool isMaterial(const Data& data, EnumItem item) {
    return std::find(data.ArrayItemCraft材料.begin(), data.ArrayItemCraft材料.end(), item) !=
           data.ArrayItemCraft材料.end();
}

// The first terrain row a gatherer carrying ITEM works in CLIMATE.
std::optional<size_t> gatherRow(const Data& data, EnumItem item, EnumClimate climate) {
    for (size_t i = 0; i < data.ArrayTerrainEnum.size(); ++i)
        if (data.ArrayTerrainPeopleGet[i] != EnumItem::Nothing && data.ArrayTerrainPeopleGet条件[i] == item &&
            data.ArrayTerrainClimate条件[i] == climate)
            return i;
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------------------
// Walking and deciding

void UnitPeople::FixedUpdate() {
    // Every person, every step: each reference is looked up once.
    const ::ColliderCheck& check = *ThisColliderCheck;
    pf::Node& self = *check.ThisTransform;
    const float dt = pf::Time::deltaTime();
    pf::Rigidbody& body = *ThisRigidbody;

    if (SlotTween) {
        body.velocity = glm::vec3(0.0f);
        return;
    }
    if (check.bool選択中) {
        body.velocity = glm::vec3(0.0f);
        const pf::Node& avatar = *Manager->Player->ThisTransform;
        const glm::quat look = ColliderCheck::LookRotationLevel(self, avatar.position());
        self.SetLocalRotation(pf::Slerp(self.localRotation(), look, dt));
        return;
    }
    if (check.Tween強制移動) return;

    // Steering happens only through the turns started at a decision.
    const float speed = SlotTransform目標 ? kSpeedTarget : kSpeedWander;
    body.MovePosition(self.position() + self.forward() * speed * dt);

    floatTimeCount += dt;
    if (floatTimeCount > floatTimeCheck) decide();
}

void UnitPeople::decide() {
    pf::Node& self = *ThisColliderCheck->ThisTransform;
    AnimatorInitialize();
    ThisAnimator->SetBool("移動中", true);
    floatTimeCount = 0.0f;
    floatTimeCheck = pf::Random::Range(kDecideMin, kDecideMax);
    SlotTransform目標 = SearchTransform目標();
    if (pf::Node* target = SlotTransform目標.get()) {
        ThisAnimator->SetBool("ダッシュ中", true);
        pf::Tweens::LocalRotate(self, ColliderCheck::LookRotationLevel(self, target->position()),
                                kTurnSeconds);
        return;
    }
    // Without a target a person strolls toward the avatar.
    const glm::vec3 avatar = Manager->Player->ThisTransform->position();
    const glm::vec3 p = self.position();
    pf::Tweens::LocalRotate(self, pf::LookRotation({avatar.x - p.x, 0.0f, avatar.z - p.z}), kTurnSeconds);
}

pf::Node* UnitPeople::SearchTransform目標() {
    Tile* tile = SlotTileEnter.get();
    if (!tile) return nullptr;
    const ::Data& data = *Manager->Data;
    ControlVillage* V = village();
    const EnumItem I = carried();
    pf::Node* T = nullptr;
    // The village is the right goal but lies behind ground this person may
    // not cross: it keeps its load and explores, to try again from elsewhere.
    bool villageBarred = false;
    auto toVillage = [&]() -> pf::Node* {
        pf::Node* node = V->ThisColliderCheck->ThisTransform.get();
        if (node && walkable(*node)) return node;
        villageBarred = true;
        return nullptr;
    };

    switch (ThisEnumRole) {
    case EnumRole::Management:
        if (V) {
            if (isFood(I) || data.ArrayItemVillage補修[pf::EnumIndex(I)] != EnumVillage::Nothing)
                T = toVillage();
        } else if (data.ArrayItemVillage補修[pf::EnumIndex(I)] != EnumVillage::Nothing) {
            T = SearchTransform("EnumTerrainNothing");
        }
        break;
    case EnumRole::Gathering:
        // Only the first fitting terrain row is searched; a fitting unit row
        // (hunting) replaces its result even when it finds nothing.
        if (const std::optional<size_t> i = gatherRow(data, I, tile->SlotEnumClimate))
            T = SearchTransform(std::string(pf::EnumName(data.ArrayTerrainEnum[*i])));
        for (size_t j = 0; j < data.ArrayUnitEnum.size(); ++j) {
            if (data.ArrayUnitPeopleGet条件[j] != EnumItem::Nothing && data.ArrayUnitPeopleGet条件[j] == I) {
                T = SearchTransform(std::string(pf::EnumName(data.ArrayUnitEnum[j])));
                break;
            }
        }
        break;
    case EnumRole::Craft:
        if (V && I != EnumItem::Nothing && isMaterial(data, I)) T = toVillage();
        break;
    case EnumRole::Outcast: {
        const ::CreateMap& map = *Manager->CreateMap;
        for (int k = 1; k < map.int大陸数; ++k) {
            if (data.ArrayVillageFlag[static_cast<size_t>(k)] == 1) continue;
            const std::vector<pf::Ref<Tile>>& tiles = map.ListListTileContinent[static_cast<size_t>(k)];
            if (tiles.empty()) break;
            Tile& goal = *tiles[static_cast<size_t>(pf::Random::Range(0, static_cast<int>(tiles.size())))];
            T = goal.ThisTransform.get();
            SetFollowOutcast(goal.NoContinent);
            break;
        }
        break;
    }
    default:
        break;
    }

    if (!T && I != EnumItem::Nothing && !villageBarred) {
        if (!V) {
            const auto it = std::find(data.ArrayItemEnum.begin(), data.ArrayItemEnum.end(), I);
            if (it != data.ArrayItemEnum.end() &&
                data.ArrayItemVillage補修[static_cast<size_t>(it - data.ArrayItemEnum.begin())] ==
                    EnumVillage::Nothing)
                ThisControlItem->RemoveItem();
        } else {
            T = handOverTarget(I);
            if (!T && ThisEnumRole == EnumRole::Management) ThisControlItem->RemoveItem();
        }
    }
    if (!T) T = SearchTransform("Search");
    return T;
}

// The first empty-handed person of another role who has a use for the item.
// Handing an item to someone who would only pass it on again sends it back
// and forth between two people for good.
pf::Node* UnitPeople::handOverTarget(EnumItem item) {
    const std::vector<pf::Ref<UnitPeople>>& list =
        Manager->CreateMap->ListListPeopleContinent[static_cast<size_t>(SlotTileEnter->NoContinent)];
    if (list.size() < 2) return nullptr;
    for (const pf::Ref<UnitPeople>& ref : list) {
        const UnitPeople* other = ref.get();
        if (!other || other == this || other->carried() != EnumItem::Nothing ||
            other->ThisEnumRole == ThisEnumRole || !canUse(*other, item))
            continue;
        pf::Node* node = other->ThisColliderCheck->ThisTransform.get();
        if (node && walkable(*node)) return node;
    }
    return nullptr;
}

// Whether OTHER's own rules would take it anywhere with ITEM.
bool UnitPeople::canUse(const UnitPeople& other, EnumItem item) const {
    const ::Data& data = *Manager->Data;
    switch (other.ThisEnumRole) {
    case EnumRole::Management:
        return isFood(item) || data.ArrayItemVillage補修[pf::EnumIndex(item)] != EnumVillage::Nothing;
    case EnumRole::Gathering:
        return gatherRow(data, item, SlotTileEnter->SlotEnumClimate) ||
               std::find(data.ArrayUnitPeopleGet条件.begin(), data.ArrayUnitPeopleGet条件.end(), item) !=
                   data.ArrayUnitPeopleGet条件.end();
    case EnumRole::Craft:
        return isMaterial(data, item);
    default:
        return false;
    }
}

// Whether the walk toward GOAL stays on ground this person may enter: its own
// continent, no sea, no desert. A person steers only by the one-second turn
// it starts at a decision and then walks straight along the facing it turned
// to, so the walk is followed as it will happen: the arc of the turn at
// dashing speed, then the straight line up to level with the goal. A goal
// behind forbidden ground would have the person pushed back and choose the
// same goal again at every decision. Ground the body already overlaps does
// not count: it has been entered already.
bool UnitPeople::walkable(const pf::Node& goal) const {
    if (ThisEnumRole == EnumRole::Outcast) return true;
    const ::CreateMap& map = *Manager->CreateMap;
    const int continent = SlotTileEnter->NoContinent;
    const pf::Node& self = *ThisColliderCheck->ThisTransform;
    auto flat = [](const glm::vec3& v) { return glm::vec2{v.x, v.z}; };
    auto cellOf = [](float v) {
        return static_cast<int>(std::floor(v / CreateMap::FLOAT_SCALE_WORLD + 0.5f));
    };

    glm::vec2 p = flat(self.position());
    // The cells the body overlaps now form a rectangle.
    const int x0 = cellOf(p.x - kBodyHalfWidth);
    const int x1 = cellOf(p.x + kBodyHalfWidth);
    const int z0 = cellOf(p.y - kBodyHalfWidth);
    const int z1 = cellOf(p.y + kBodyHalfWidth);
    auto clearCells = [&](int qx0, int qx1, int qz0, int qz1) {
        for (int x = qx0; x <= qx1; ++x) {
            for (int z = qz0; z <= qz1; ++z) {
                if (x >= x0 && x <= x1 && z >= z0 && z <= z1) continue;
                if (x < 0 || z < 0 || x >= map.intWorldSize || z >= map.intWorldSize) return false;
                const Tile& t = *map.ArrayTileAll[static_cast<size_t>(x)][static_cast<size_t>(z)];
                if (t.NoContinent != continent || t.SlotEnumClimate == EnumClimate::Ocean) return false;
                if (t.SlotObjectTerrain && t.SlotObjectTerrain->ThisEnumTerrain == EnumTerrain::Desert)
                    return false;
            }
        }
        return true;
    };
    // Points half a unit apart mostly cover the cells the one before covered:
    // the same cells are looked at once.
    glm::ivec4 lastCells{0};
    bool lastClear = false;
    bool known = false;
    auto clear = [&](glm::vec2 q) {
        const glm::ivec4 cells{cellOf(q.x - kPathHalfWidth), cellOf(q.x + kPathHalfWidth),
                               cellOf(q.y - kPathHalfWidth), cellOf(q.y + kPathHalfWidth)};
        if (!known || cells != lastCells) {
            known = true;
            lastCells = cells;
            lastClear = clearCells(cells.x, cells.y, cells.z, cells.w);
        }
        return lastClear;
    };

    const glm::quat from = self.localRotation();
    const glm::quat to = ColliderCheck::LookRotationLevel(self, goal.position());
    const pf::SlerpPath turn(from, to);
    const float step = pf::Time::fixedDeltaTime();
    const int turnSteps = static_cast<int>(std::ceil(kTurnSeconds / step));
    for (int i = 1; i <= turnSteps; ++i) {
        const float t =
            pf::Evaluate(pf::Ease::Default, static_cast<float>(i) / static_cast<float>(turnSteps));
        p += flat(pf::Forward(turn.At(t))) * kSpeedTarget * step;
        if (!clear(p)) return false;
    }
    const glm::vec2 ahead = flat(pf::Forward(to));
    if (glm::dot(ahead, ahead) < 1e-8f) return true;
    const glm::vec2 dir = glm::normalize(ahead);
    const float length = glm::dot(flat(goal.position()) - p, dir);
    for (float walked = kPathStep; walked < length + kPathStep; walked += kPathStep)
        if (!clear(p + dir * std::min(walked, length))) return false;
    return true;
}

pf::Node* UnitPeople::SearchTransform(const std::string& CASE) {
    const Tile* own = SlotTileEnter.get();
    if (!own) return nullptr;
    const EnumTerrain terrain = pf::EnumParse<EnumTerrain>(CASE).value_or(EnumTerrain::Nothing);
    const EnumUnit unit = pf::EnumParse<EnumUnit>(CASE).value_or(EnumUnit::Nothing);
    enum class Test { FreeTile, Explore, AnyAnimal, Terrain, Unit, None };
    Test test = Test::None;
    if (CASE == "EnumTerrainNothing")
        test = Test::FreeTile;
    else if (CASE == "Search")
        test = Test::Explore;
    else if (CASE == "Animal")
        test = Test::AnyAnimal;
    else if (terrain != EnumTerrain::Nothing)
        test = Test::Terrain;
    else if (unit != EnumUnit::Nothing)
        test = Test::Unit;
    if (test == Test::None) return nullptr;

    const glm::vec3 here = ThisColliderCheck->ThisTransform->position();
    // The nearest candidate that passes and can be walked to, ties to the
    // first in the continent's tile order: candidates are tried nearest
    // first, so the tile tests and the costly walk run only for those nearer
    // than the answer.
    struct Candidate {
        float distance;
        uint32_t order;
        Tile* tile;
        pf::Node* node;
    };
    static thread_local std::vector<Candidate> candidates;
    candidates.clear();
    const std::vector<pf::Ref<Tile>>& tiles =
        Manager->CreateMap->ListListTileContinent[static_cast<size_t>(own->NoContinent)];
    for (size_t i = 0; i < tiles.size(); ++i) {
        Tile& t = *tiles[i];
        pf::Node* candidate = nullptr;
        switch (test) {
        case Test::FreeTile:
        case Test::Explore:
            // Never its own tile when exploring: arriving means entering, and
            // it is in there already. It would walk through it into the sea,
            // be carried back and choose it again, for good.
            if (&t != own) candidate = t.ThisTransform.get();
            break;
        case Test::AnyAnimal:
            if (t.SlotObjectAnimal) candidate = t.SlotObjectAnimal->ThisTransform.get();
            break;
        case Test::Terrain:
            if (t.SlotObjectTerrain && t.SlotObjectTerrain->ThisEnumTerrain == terrain)
                candidate = t.SlotObjectTerrain->ThisTransform.get();
            break;
        case Test::Unit:
            if (t.SlotObjectAnimal && t.SlotObjectAnimal->ThisEnumUnit == unit)
                candidate = t.SlotObjectAnimal->ThisTransform.get();
            break;
        case Test::None:
            break;
        }
        if (!candidate) continue;
        const glm::vec3 d = candidate->position() - here;
        candidates.push_back({glm::dot(d, d), static_cast<uint32_t>(i), &t, candidate});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
    for (const Candidate& c : candidates) {
        if (test == Test::FreeTile && c.tile->SlotObjectTerrain) continue;
        if (test == Test::Explore && !(c.tile->CheckPutWeather() || c.tile->CheckPutAnimal())) continue;
        if (walkable(*c.node)) return c.node;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Continents and the migrant's marker

void UnitPeople::ChangeContinent(Tile& TILE変更後) {
    std::vector<std::vector<pf::Ref<UnitPeople>>>& lists = Manager->CreateMap->ListListPeopleContinent;
    // The list that holds the person, not its tile's continent: after a drift
    // over the sea its tile is already the far shore while it still lives at home.
    size_t old = static_cast<size_t>(SlotTileEnter->NoContinent);
    for (size_t k = 0; k < lists.size(); ++k) {
        if (std::find(lists[k].begin(), lists[k].end(), pf::Ref<UnitPeople>(this)) != lists[k].end()) {
            old = k;
            break;
        }
    }
    ThisControlItem->RemoveItem();
    SlotTileEnter = TILE変更後;
    lists[static_cast<size_t>(TILE変更後.NoContinent)].push_back(this);
    std::vector<pf::Ref<UnitPeople>>& from = lists[old];
    const auto it = std::find(from.begin(), from.end(), pf::Ref<UnitPeople>(this));
    if (it != from.end()) from.erase(it);
}

void UnitPeople::SetFollowOutcast(int INT大陸) {
    if (UiFollow* old = SlotFollowPop.get()) pf::Destroy(old->node());
    SlotFollowPop = nullptr;
    if (ThisEnumRole != EnumRole::Outcast) return;
    const UiFollow& original = *Manager->FollowOutcast;
    pf::Node& clone = pf::Instantiate(original.node(), original.node().parent());
    UiFollow& marker = *clone.Get<UiFollow>();
    marker.SlotTransformFollow = ThisColliderCheck->TransformPos頭上;
    // The label is data: tile entry reads the destination back from it.
    marker.ThisText->text = std::to_string(INT大陸);
    SlotFollowPop = marker;
    clone.SetLocalScale(glm::vec3(1.0f));
    clone.SetActive(true);
}

// ---------------------------------------------------------------------------
// Actions

bool UnitPeople::ActionToTile(Tile& TILE対象) {
    const EnumItem I = carried();
    if (ThisEnumRole != EnumRole::Management || village() || TILE対象.SlotObjectTerrain ||
        I == EnumItem::Nothing)
        return false;
    ::Manager& manager = *Manager;
    const EnumVillage K = manager.Data->ArrayItemVillage補修[pf::EnumIndex(I)];
    if (K == EnumVillage::Nothing) {
        ThisControlItem->RemoveItem();
        return false;
    }
    ThisColliderCheck->Move強制移動(true);
    ThisControlItem->RemoveItem();
    ControlVillage& founded = *manager.CreateMap->PutObject(TILE対象, "Village")->ThisControlVillage;
    founded.SetType(K);
    founded.Celebrate("集落設置！", kFoundedDelay);
    founded.float成長値 = kGrowthFounded;
    manager.CheckShowVillageBox();
    if (onAvatarContinent() && manager.Save) manager.Save->SaveAll();
    return true;
}

void UnitPeople::ActionToObject(ColliderCheck& OBJECT対象) {
    ::Manager& manager = *Manager;
    const ::Data& data = *manager.Data;
    ::SystemAudio* audio = manager.SystemAudio.get();
    const EnumItem I = carried();
    const pf::AudioClip* sound = nullptr;
    bool fled = false;
    // Taken now: gathering removes the target, whose node may be gone by the time an effect needs it.
    const glm::vec3 targetAt =
        OBJECT対象.ThisTransform ? OBJECT対象.ThisTransform->position() : glm::vec3(0.0f);

    if (UnitPeople* other = OBJECT対象.ThisUnitPeople.get()) {
        if (I == EnumItem::Nothing || other->carried() != EnumItem::Nothing) return;
        ThisControlItem->RemoveItem();
        other->ThisControlItem->GetItem(I);
        if (audio) sound = &audio->Clip交換;
    } else if (ThisEnumRole == EnumRole::Craft) {
        ControlVillage* v = OBJECT対象.ThisControlVillage.get();
        if (OBJECT対象.ThisEnumTerrain != EnumTerrain::Village || !v || I == EnumItem::Nothing) return;
        const auto& material = data.ArrayItemCraft材料;
        const auto it = std::find(material.begin(), material.end(), I);
        if (it == material.end()) return;
        ThisControlItem->RemoveItem();
        ThisControlItem->GetItem(static_cast<EnumItem>(it - material.begin()));
        v->Change成長値(kGrowthCraft);
    } else if (ThisEnumRole == EnumRole::Gathering) {
        if (UnitAnimal* animal = OBJECT対象.ThisUnitAnimal.get()) {
            OBJECT対象.LookDirection(*ThisColliderCheck->ThisTransform);
            fled = animal->MoveToTileDirection(0.0f);
            if (!fled && I == EnumItem::Spear) {
                OBJECT対象.ThisTile->RemoveUnitAnimal();
                ThisControlItem->RemoveItem();
                ThisControlItem->GetItem(EnumItem::Meat);
            }
        } else {
            const EnumTerrain t = OBJECT対象.ThisEnumTerrain;
            if (t == EnumTerrain::Nothing ||
                data.ArrayTerrainPeopleGet[pf::EnumIndex(t)] == EnumItem::Nothing ||
                data.ArrayTerrainPeopleGet条件[pf::EnumIndex(t)] != I)
                return;
            OBJECT対象.ThisTile->RemoveTerrain();
            ThisControlItem->RemoveItem();
            ThisControlItem->GetItem(data.ArrayTerrainPeopleGet[pf::EnumIndex(t)]);
        }
    } else if (ThisEnumRole == EnumRole::Management) {
        ControlVillage* v = OBJECT対象.ThisControlVillage.get();
        if (OBJECT対象.ThisEnumTerrain != EnumTerrain::Village || !v) return;
        if (isFood(I)) {
            ThisControlItem->RemoveItem();
            Tile& home = *OBJECT対象.ThisTile;
            UnitPeople& born = *manager.CreateMap->PutObject(home, "People")->ThisUnitPeople;
            born.ThisEnumRole = EnumRole::Gathering;
            born.SlotTileEnter = home;
            if (manager.Effect)
                manager.Effect->SetEffect(born.ThisColliderCheck->ThisTransform->position(),
                                          manager.Effect->TransformEffectVillageUp, 0.0f);
            v->Celebrate("住人が増えました！", kBirthDelay);
            v->SetPopulation();
            if (onAvatarContinent() && manager.Save) manager.Save->SaveAll();
            v->Change成長値(kGrowthBirth);
            if (audio) sound = &audio->ClipVoice;
        } else if (data.ArrayItemVillage補修[pf::EnumIndex(I)] != EnumVillage::Nothing) {
            ThisControlItem->RemoveItem();
            v->Change成長値(kGrowthMaterial);
            if (onAvatarContinent() && manager.Save) manager.Save->SaveAll();
            if (audio) sound = &audio->ClipBuild;
        } else {
            return;
        }
    } else {
        return;
    }

    floatTimeCount = floatTimeCheck;
    ThisColliderCheck->SetAction(true);
    if (::Effect* effect = manager.Effect.get()) {
        effect->SetEffect(ThisColliderCheck->ThisTransform->position(), effect->TransformEffectSwing, 0.0f);
        if (!fled) effect->SetEffect(targetAt, effect->TransformEffectHit, 0.0f);
    }
    if (sound && onAvatarContinent()) audio->PlaySE(*sound, 0.0f);
}

void UnitPeople::RoleChange() {
    ::Manager& manager = *Manager;
    const ::Data& data = *manager.Data;
    SlotTransform目標 = nullptr;
    ControlVillage* V = village();
    switch (ThisEnumRole) {
    case EnumRole::Management:
        ThisEnumRole = V ? EnumRole::Craft : EnumRole::Gathering;
        break;
    case EnumRole::Gathering:
        ThisEnumRole = EnumRole::Management;
        break;
    case EnumRole::Craft:
        ThisEnumRole = V && V->float成長値 >= kMigrantGrowth ? EnumRole::Outcast : EnumRole::Gathering;
        break;
    case EnumRole::Outcast:
        ThisEnumRole = EnumRole::Gathering;
        break;
    default:
        break;
    }

    pf::Node& self = *ThisColliderCheck->ThisTransform;
    const float from = pf::EulerAngles(self.localRotation()).y;
    pf::Ref<pf::Node> spun = self;
    // The handle reads empty once the spin is over, which lets the person walk again.
    SlotTween = pf::Tweens::Float([from] { return from; },
                                  [spun](float y) {
                                      if (pf::Node* n = spun.get())
                                          n->SetLocalRotation(pf::Euler(0.0f, y, 0.0f));
                                  },
                                  from + 360.0f, kSpinSeconds, &self)
                    .SetEase(pf::Ease::InQuart);

    if (::SystemText* text = manager.SystemText.get()) {
        const size_t r = pf::EnumIndex(ThisEnumRole);
        if (text->TextNameObject) text->SetTextName(data.ArrayRoleName[r], *text->TextNameObject);
        if (text->DisCommon)
            text->SetDis(data.ArrayRoleDis[r], *text->DisCommon, kRoleDisSeconds, EnumButton::Nothing);
    }
    if (V) V->SetPopulation();
    // Hidden, not destroyed: a new migrant gets its marker at its next decision.
    if (UiFollow* marker = SlotFollowPop.get()) marker->node().SetActive(false);
}

void UnitPeople::AnimatorInitialize() {
    pf::Animator* animator = ThisAnimator.get();
    if (!animator) return;
    animator->SetBool("移動中", false);
    animator->SetBool("ダッシュ中", false);
    animator->SetBool("威嚇中", false);
}

// ---------------------------------------------------------------------------
// Helpers

EnumItem UnitPeople::carried() const {
    const ::ControlItem* item = ThisControlItem.get();
    return item ? item->SlotEnumItem : EnumItem::Nothing;
}

ControlVillage* UnitPeople::village() const {
    const Tile* tile = SlotTileEnter.get();
    if (!tile) return nullptr;
    return Manager->Data->ArrayVillage[static_cast<size_t>(tile->NoContinent)].get();
}

bool UnitPeople::onAvatarContinent() const {
    const Tile* mine = SlotTileEnter.get();
    const Tile* avatar = Manager->Player->SlotTileEnter.get();
    return mine && avatar && mine->NoContinent == avatar->NoContinent;
}
