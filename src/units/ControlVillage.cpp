/*
 * Keeps a village's growth value and the settled state of its continent, and shows both to a
 * player standing there. Change成長値 drives the rest: it stores the new growth, updates the
 * continent's entry in ArrayVillageFlag, and only then calls SetGauge, because the label and the
 * icon are drawn from those two values. The gauge images, label, icon and counters are reached
 * through Manager and shared between villages, so callers check the avatar's continent before
 * drawing. Banners and gauge fills run in delayed callbacks that hold references instead of the
 * village itself, which may be gone by then.
 */
#include "units/ControlVillage.h"

#include "core/Data.h"
#include "core/Manager.h"
#include "interaction/Effect.h"
#include "interaction/SystemAudio.h"
#include "interaction/SystemText.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/core/Node.h"
#include "platform/core/Tween.h"
#include "platform/ui/UiTweens.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/Player.h"
#include "units/UnitPeople.h"
#include "world/CreateMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr float kGrowthMax = 2.0f;
constexpr float kSettledDelay = 5.0f;
constexpr float kVillageTextDelay = 4.0f;
constexpr float kFireworksAfter = 1.0f;
constexpr float kGaugeWait = 1.5f;
constexpr float kGaugeSeconds = 1.0f;
constexpr float kGaugeStagger = 1.0f;
constexpr float kIconClearDelay = 0.5f;

// Growth only ever moves in hundredths (0.25 per material, 0.1 per weather
// hit). Summed as plain floats it drifts off them: ten hits from 1.0 end a
// hair below 0, which removes the village, and 1.99999988 misses the settled
// level while every display rounds it to 2.00. So each sum is put back on
// its step.
float onStep(float g) {
    // Whole levels come out exact: 1.99999988 becomes 200 / 100, which is 2.0f, so the plain >=
    // tests on growth below can be used without a tolerance.
    return std::round(g * 100.0f) / 100.0f;
}

int levelOf(float g) {
    if (g >= 2.0f) return 2;
    if (g >= 1.0f) return 1;
    return 0;
}

} // namespace

// Feedback about a village matters only where the player stands; an avatar
// that has not entered a tile yet stands nowhere.
bool ControlVillage::avatarOnContinent() const {
    // With no player or no entered tile this is false, so the callers stay silent instead of
    // failing.
    const ::Player* player = Manager->Player.get();
    return player && player->SlotTileEnter && player->SlotTileEnter->NoContinent == continent();
}

int ControlVillage::continent() const {
    return ThisColliderCheck->ThisTile->NoContinent;
}

void ControlVillage::Change成長値(float FLOAT変化量) {
    ::Manager& manager = *Manager;
    ::CreateMap& map = *manager.CreateMap;
    const int c = continent();

    // Only the upper end is clamped here, so that g can still go negative and signal removal. From
    // 0.1, a change of -0.25 gives -0.15: 0 is stored and the terrain is removed. From 0.25 the
    // same change gives exactly 0 and the village stays.
    const float g = std::min(onStep(float成長値 + FLOAT変化量), kGrowthMax);
    float成長値 = std::max(g, 0.0f);
    // The node goes at the end of the frame; the steps below still run on it.
    if (g < 0.0f) ThisColliderCheck->ThisTile->RemoveTerrain();

    // A reference, so the assignments below change the stored flag. It is 1 while the continent is
    // settled and 2 once that has been lost; a village that has never reached 2.0 leaves it as it
    // was.
    int& flag = manager.Data->ArrayVillageFlag[static_cast<size_t>(c)];
    bool settledNow = false;
    if (g >= kGrowthMax) {
        // Material added to a village that is already full finds the flag at 1 and announces
        // nothing; coming back from 2 counts as settling again.
        if (flag != 1) {
            flag = 1;
            settledNow = true;
        }
    } else if (flag == 1) {
        flag = 2;
    }

    if (avatarOnContinent()) {
        // Must follow the flag update, since SetGauge ends in CheckIconClear, which reads the
        // flag.
        SetGauge();
        // Settling is only announced to a player who sees it happen.
        if (settledNow) {
            // Continents count from 0, so with five of them index 4 is the last. boolGameClear is
            // set here, before the message below is chosen, so the material that completes the
            // world already gets the clear text.
            if (c == map.int大陸数 - 1) {
                Celebrate("グレートジャーニー達成！", kSettledDelay);
                map.boolGameClear = true;
                // A stored count at the int's end stays there rather than wrapping.
                if (manager.intReward < std::numeric_limits<int>::max()) manager.intReward += 1;
            } else {
                Celebrate("定住しました", kSettledDelay);
            }
        }
        // Losses redraw the gauge but show no message, as with the -0.25 a crafter takes.
        if (FLOAT変化量 > 0.0f) {
            std::string message;
            if (map.boolGameClear)
                message = "この世界を\nクリアしました！";
            else if (g >= kGrowthMax)
                message = "「移住者」を解放！";
            else
                message = "拠点を整備しました\nもっと材料が必要です";
            ::SystemText& text = *manager.SystemText;
            text.SetDis(message, *text.TextVillageText, kVillageTextDelay, EnumButton::Nothing);
        }
    }

    if (FLOAT変化量 > 0.0f) {
        manager.Effect->SetEffect(ThisColliderCheck->ThisTransform->position(),
                                  manager.Effect->TransformEffectVillageUp, 0.0f);
        manager.SystemAudio->PlaySE(manager.SystemAudio->ClipVillageUp, 0.0f);
    }
}

void ControlVillage::Celebrate(const std::string& TEXT, float FLOAT遅延) {
    // Presence is tested when the call is made, not when the banner appears: an avatar that leaves
    // during the delay still gets the banner.
    if (!avatarOnContinent()) return;
    ::Manager& manager = *Manager;
    // The callback outlives this call, so it keeps its own reference and its own copy of TEXT,
    // which may be the caller's temporary.
    pf::Ref<::SystemText> text = manager.SystemText;
    // Unscaled: a menu opened meanwhile must not swallow the banner.
    pf::Tweens::DelayedCall(FLOAT遅延, [text, TEXT] {
        if (::SystemText* t = text.get()) t->SetCelebrate(TEXT);
    }).SetUpdate(true);
    manager.Effect->SetEffect(ThisColliderCheck->ThisTile->ThisTransform->position(),
                              manager.Effect->TransformEffectCelebrate, 0.0f);
    ::SystemAudio& audio = *manager.SystemAudio;
    // The first sound shares the banner's delay and the fireworks follow a second later: with a
    // delay of 5 they come at 5 and 6.
    audio.PlaySE(audio.ClipCelebrate, FLOAT遅延);
    audio.PlaySE(audio.ClipFireworks, FLOAT遅延 + kFireworksAfter);
}

void ControlVillage::SetGauge() {
    ::Manager& manager = *Manager;
    // Each image shows one level of growth. 0.75 gives 0.75 and 0, 1.25 gives 1 and 0.25, and 2
    // gives 1 and 1.
    const float g = float成長値;
    const float t0 = g < 1.0f ? g : 1.0f;
    const float t1 = g < 1.0f ? 0.0f : (g < 2.0f ? g - 1.0f : 1.0f);

    // Filling from empty runs the first part first; anything else drains or
    // tops up the second part first.
    pf::Ref<pf::Image> gauge0 = manager.ImageGaugeVillage;
    pf::Ref<pf::Image> gauge1 = manager.ImageGaugeVillageLv1;
    // Read now, before the wait, so the order of the two fills depends on what the box shows at
    // the time of the call. The stagger is fixed: a part that goes second waits its extra second
    // even if the other has nothing to do.
    const bool fromEmpty = gauge0->fillAmount == 0.0f;
    const float delay0 = fromEmpty ? 0.0f : kGaugeStagger;
    const float delay1 = fromEmpty ? kGaugeStagger : 0.0f;

    pf::Ref<::Manager> managerRef = Manager;
    const glm::vec4 full = manager.CreateMap->ColorDesert;
    // Everything captured is a local value or reference, so the callback works after the village
    // is removed. The targets are those of this call, even if the growth changes during the wait.
    pf::Tweens::DelayedCall(kGaugeWait, [=] {
        pf::Image* first = gauge0.get();
        pf::Image* second = gauge1.get();
        if (!first || !second) return;
        // A part already at its target gets no tween. Colour and sound hang on the second part's
        // completion, so growth from 0.25 to 0.5, which moves only the first part, leaves both
        // out.
        if (first->fillAmount != t0) pf::Tweens::FillAmount(*first, t0, kGaugeSeconds).SetDelay(delay0);
        if (second->fillAmount != t1)
            pf::Tweens::FillAmount(*second, t1, kGaugeSeconds).SetDelay(delay1).OnComplete([=] {
                pf::Image* a = gauge0.get();
                pf::Image* b = gauge1.get();
                if (!a || !b) return;
                // Judged by the fill actually displayed when the tween ends, not by the target
                // captured earlier.
                const bool topped = b->fillAmount >= 1.0f;
                const glm::vec4 colour = topped ? full : glm::vec4(1.0f);
                a->color = colour;
                b->color = colour;
                if (topped && managerRef && managerRef->SystemAudio)
                    managerRef->SystemAudio->PlaySE(managerRef->SystemAudio->ClipGaugeVillage, 0.0f);
            });
    }).SetUpdate(true);

    SetLv();
    CheckIconClear(*ThisColliderCheck->ThisTile, kIconClearDelay);
}

void ControlVillage::SetLv() {
    Manager->NumVillageLv->text = "Lv " + std::to_string(levelOf(float成長値));
}

void ControlVillage::SetPopulation() {
    // Recounts the whole list on every call, so it has to run after a role or the list has
    // changed, as RoleChange and the birth of a person do.
    if (!avatarOnContinent()) return;
    ::Manager& manager = *Manager;
    int management = 0, gathering = 0, craft = 0;
    for (const pf::Ref<UnitPeople>& ref :
         manager.CreateMap->ListListPeopleContinent[static_cast<size_t>(continent())]) {
        const UnitPeople* people = ref.get();
        if (!people) continue;
        switch (people->ThisEnumRole) {
        case EnumRole::Management:
            ++management;
            break;
        case EnumRole::Gathering:
            ++gathering;
            break;
        case EnumRole::Craft:
            ++craft;
            break;
        // Outcasts, and people without a listed role, appear in none of the three counts.
        default:
            break;
        }
    }
    ::SystemText& text = *manager.SystemText;
    text.NumManagement->text = std::to_string(management);
    text.NumGathering->text = std::to_string(gathering);
    text.NumCraft->text = std::to_string(craft);
}

void ControlVillage::CheckIconClear(Tile& TILE対象, float FLOAT遅延) {
    ::Manager& manager = *Manager;
    ::SystemText& text = *manager.SystemText;
    pf::Image& icon = *text.IconClear;
    const int flag = manager.Data->ArrayVillageFlag[static_cast<size_t>(TILE対象.NoContinent)];
    if (flag == 1) {
        icon.color = manager.CreateMap->ColorDesert;
    } else if (flag == 2) {
        icon.color = manager.CreateMap->ColorForestSnow;
    } else {
        icon.node().SetActive(false);
        return;
    }
    // The colour is already set by now, so a visible icon changes colour without popping up again;
    // only a hidden one goes on to DOScale.
    if (icon.node().activeSelf()) return;
    text.DOScale(icon.node(), FLOAT遅延);
}

void ControlVillage::SetType(EnumVillage ENUM) {
    if (SlotTransformVillage) pf::Destroy(*SlotTransformVillage);
    const ::CreateMap& map = *Manager->CreateMap;
    // Points at the map's own reference, so one check after the switch covers a template that is
    // not set.
    const pf::Ref<pf::Node>* original = nullptr;
    switch (ENUM) {
    case EnumVillage::Bonfire:
        original = &map.TransformVillageBonfire;
        break;
    case EnumVillage::ClayHouse:
        original = &map.TransformVillageClayHouse;
        break;
    case EnumVillage::LogHouse:
        original = &map.TransformVillageLogHouse;
        break;
    default:
        return;
    }
    if (!*original) return;
    pf::Node& model = pf::Instantiate(**original, ThisColliderCheck->ThisTransform.get());
    // The clone is a child of the village's node; resetting its local transform puts it at that
    // node's origin whatever the template's placement. The quaternion takes w first, so 1, 0, 0, 0
    // means no rotation.
    model.SetLocalPosition({0.0f, 0.0f, 0.0f});
    model.SetLocalScale({1.0f, 1.0f, 1.0f});
    model.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    model.SetName(std::string(pf::EnumName(ENUM)));
    SlotTransformVillage = model;
    SlotEnumVillage = ENUM;
}
