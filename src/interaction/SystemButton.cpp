#include "interaction/SystemButton.h"

#include "ads/Admob.h"
#include "core/Enums.h"
#include "core/Manager.h"
#include "interaction/Effect.h"
#include "interaction/SystemAudio.h"
#include "interaction/SystemCamera.h"
#include "interaction/SystemText.h"
#include "persistence/Save.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Enum.h"
#include "platform/core/Node.h"
#include "platform/core/Tween.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiGroup.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/Player.h"
#include "units/UnitAnimal.h"
#include "units/UnitPeople.h"
#include "world/CreateMap.h"

#include <optional>
#include <string>

namespace {

constexpr float kPress = 1.0f;
constexpr float kPressRole = 0.75f;
constexpr float kChaseDelay = 0.5f;
constexpr float kVoiceDelay = 0.5f;
constexpr float kCostBoxDelay = 0.5f;
constexpr float kShakeScale = 0.7f;
constexpr float kShakeSeconds = 0.05f;
constexpr int kShakeLoops = 2;
constexpr int kPrice = 1;

// Opening a menu freezes the world and takes the stick away, so the avatar
// stays on the tile the menu acts on.
void pausePlay(Manager& manager, Player& player) {
    pf::Time::SetTimeScale(0.0f);
    player.Joystick->node().SetActive(false);
    HoldTileButton(manager, true);
}

// A question in the common box; its confirm button takes the next step's name.
void ask(SystemText& text, const char* message, EnumButton next) {
    text.SetDis(std::string(message), *text.DisCommon, 0.0f, next);
}

// These act on the avatar's tile, which it has from its first physics step on.
bool needsTile(EnumButton mode) {
    switch (mode) {
    case EnumButton::PutPeple:
    case EnumButton::ButtonCollectPeople:
    case EnumButton::ButtonAltitude:
    case EnumButton::ButtonResetClimate:
        return true;
    default:
        return false;
    }
}

} // namespace

void SetButtonMode(SystemButton& button, EnumButton mode, const pf::Sprite& icon) {
    button.node().SetName(std::string(pf::EnumName(mode)));
    if (button.ThisIcon) button.ThisIcon->sprite = icon;
}

bool HasMode(const SystemButton& button, EnumButton mode) {
    return button.node().name() == pf::EnumName(mode);
}

void HoldTileButton(Manager& manager, bool held) {
    pf::UiGroup* group = manager.ButtonCheck ? manager.ButtonCheck->node().Get<pf::UiGroup>() : nullptr;
    if (!group) return;
    group->alpha = held ? 0.0f : 1.0f;
    group->interactable = !held;
}

void SystemButton::TapThis() {
    ::Manager& manager = *Manager;
    ::Player& player = *manager.Player;
    ::SystemText& text = *manager.SystemText;
    ::SystemAudio& audio = *manager.SystemAudio;
    Tile* tile = player.SlotTileEnter.get();
    ColliderCheck* touched = player.SlotColliderTarget.get();
    const pf::AudioClip* endClip = &audio.ClipButton;
    std::optional<float> press = kPress;

    EnumButton mode = pf::EnumParse<EnumButton>(node().name()).value_or(EnumButton::Nothing);
    if (needsTile(mode) && !tile) mode = EnumButton::Nothing;

    switch (mode) {
    case EnumButton::AnimalChase: {
        UnitAnimal* animal = touched ? touched->ThisUnitAnimal.get() : nullptr;
        // The animal can die while it is selected; there is nothing left to chase.
        if (!animal) {
            manager.Button干渉->node().parent()->SetActive(false);
            break;
        }
        animal->MoveToTileDirection(kChaseDelay);
        manager.Button干渉->node().SetActive(false);
        player.ThisColliderCheck->SetAction(true);
        break;
    }
    case EnumButton::PeopleRoleChange: {
        UnitPeople* person = touched ? touched->ThisUnitPeople.get() : nullptr;
        if (!person) {
            manager.Button干渉->node().parent()->SetActive(false);
            break;
        }
        person->RoleChange();
        player.ThisColliderCheck->SetAction(true);
        audio.PlaySE(audio.ClipVoice, kVoiceDelay);
        press = kPressRole;
        break;
    }
    case EnumButton::PutPeple:
        if (ColliderCheck* placed =
                tile->PutObjectInTile(std::string(pf::EnumName(EnumUnit::People)), *player.ThisColliderCheck))
            placed->ThisUnitPeople->ThisEnumRole = EnumRole::Gathering;
        break;
    case EnumButton::ButtonSpecialOn: {
        pausePlay(manager, player);
        SetButtonMode(*this, EnumButton::ButtonSpecialOff, manager.IconClose);
        if (tile) manager.SetMarkerWorld(*tile->ThisTransform);
        manager.CheckButtonSpecial();
        if (pf::Node* box = node().parent()->Find("BoxSpecialMenu")) text.DOScaleX(*box, 0.0f);
        text.NumCost->text = std::to_string(manager.intCost);
        // The last change is over: no empty plate beside the count.
        text.NumCost消費->text.clear();
        text.NumCost消費->node().SetActive(false);
        text.DOScaleX(*text.NumCost->node().parent(), kCostBoxDelay);
        press.reset();
        break;
    }
    case EnumButton::ButtonSpecialOff:
    case EnumButton::ButtonSystemOff:
        player.ResetButtonSystem();
        player.ResetButtonSpecial();
        text.NumCost->node().parent()->SetActive(false);
        break;
    case EnumButton::ButtonSystemOn:
        pausePlay(manager, player);
        SetButtonMode(*this, EnumButton::ButtonSystemOff, manager.IconClose);
        if (pf::Node* box = node().parent()->Find("BoxSystemMenu")) text.DOScaleX(*box, 0.0f);
        press.reset();
        break;
    case EnumButton::ButtonCollectPeople: {
        player.ResetButtonSpecial();
        text.ChangeCost(-kPrice);
        for (const pf::Ref<UnitPeople>& ref :
             manager.CreateMap->ListListPeopleContinent[static_cast<size_t>(tile->NoContinent)]) {
            UnitPeople* person = ref.get();
            if (!person) continue;
            ColliderCheck& body = *person->ThisColliderCheck;
            // Desert ground is closed to people; they stay where they are.
            if (tile->CheckTile侵入不可(body)) continue;
            person->SlotTileEnter = *tile;
            body.Move強制移動(false);
        }
        player.ThisColliderCheck->SetAction(true);
        text.SetCelebrate("大陸の住人を招集しました");
        endClip = &audio.ClipCollectPeople;
        break;
    }
    case EnumButton::ButtonAltitude:
        player.ResetButtonSpecial();
        text.ChangeCost(-kPrice);
        tile->ChangeAltitude();
        text.SetCelebrate("標高変化");
        break;
    case EnumButton::ShowReward:
        manager.Admob->ShowAd();
        press.reset();
        break;
    case EnumButton::ButtonResetClimate: {
        player.ResetButtonSpecial();
        const auto& tiles = manager.CreateMap->ListListTileContinent[static_cast<size_t>(tile->NoContinent)];
        for (const pf::Ref<Tile>& ref : tiles) {
            if (Tile* t = ref.get()) {
                t->RemoveTerrain();
                t->RemoveUnitWeather();
                t->RemoveUnitAnimal();
            }
        }
        // Only once every tile is bare, so no climate ground is cleared again.
        for (const pf::Ref<Tile>& ref : tiles)
            if (Tile* t = ref.get()) t->CheckClimate();
        if (pf::Node* axis = manager.SystemCamera->TransformAxis.get())
            pf::Tweens::Scale(*axis, kShakeScale, kShakeSeconds).SetLoops(kShakeLoops, pf::LoopType::Yoyo);
        ::Effect& effect = *manager.Effect;
        effect.SetEffect(tile->ThisTransform->position(), effect.TransformEffectResetClimate, 0.0f);
        audio.PlaySE(audio.ClipContinent, 0.0f);
        // Nothing was spent, so no change is left on show: the fruit count goes with the menu.
        text.NumCost->node().parent()->SetActive(false);
        break;
    }
    case EnumButton::Lock:
        ask(text, "「知恵の実」がありません", EnumButton::Nothing);
        endClip = &audio.ClipLock;
        break;
    case EnumButton::Impossible:
        ask(text, "今は使用できません", EnumButton::Nothing);
        endClip = &audio.ClipLock;
        break;
    case EnumButton::ButtonReward:
        ask(text, "広告を視聴して「知恵の実×5」を獲得しますか？", EnumButton::ShowReward);
        break;
    case EnumButton::ButtonSave:
        ask(text, "セーブしますか？", EnumButton::Save);
        break;
    case EnumButton::ButtonNewGame:
        ask(text, "世界を作り直して、初めからやり直しますか？", EnumButton::NewGameDoubleCheck);
        break;
    case EnumButton::NewGameDoubleCheck:
        ask(text, "この世界のデータは破棄されますが、よろしいですか？", EnumButton::NewGame);
        break;
    case EnumButton::NewGame: {
        // Only the fruits and the cleared worlds outlive the world. The reload
        // happens at the end of the frame, after this tap has finished.
        pf::SettingsStore& store = pf::Prefs();
        store.DeleteAll();
        store.SetInt("intCost", manager.intCost);
        store.SetInt("intReward", manager.intReward);
        pf::Engine::Current().LoadScene("SampleScene");
        break;
    }
    case EnumButton::Save: {
        // Saving ends an open special menu too, as either toggle would: a
        // banner announced under a still world would stay unseen.
        const bool specialOpen = HasMode(*manager.ButtonSpecial, EnumButton::ButtonSpecialOff);
        player.ResetButtonSystem();
        if (specialOpen) {
            player.ResetButtonSpecial();
            text.NumCost->node().parent()->SetActive(false);
        }
        // A save that did not reach the disk must not be announced as done.
        if (manager.Save->SaveAll() && pf::Prefs().WaitForWrites()) {
            text.SetCelebrate("手動セーブ");
            audio.PlaySE(audio.ClipContinent, 0.0f);
        } else {
            text.SetCelebrate("セーブできませんでした");
            audio.PlaySE(audio.ClipLock, 0.0f);
        }
        break;
    }
    default:
        break;
    }

    // The press pops the button back in; a button its own action put away
    // (the tile button once its person stands, the chase button) stays away.
    if (press && node().activeSelf()) text.DOScale(node(), *press);
    audio.PlaySE(*endClip, 0.0f);
}
