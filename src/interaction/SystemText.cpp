#include "interaction/SystemText.h"

#include "core/Manager.h"
#include "interaction/SystemAudio.h"
#include "platform/ui/Button.h"
#include "platform/core/Enum.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/core/Node.h"
#include "platform/services/SettingsStore.h"
#include "platform/core/Tween.h"
#include "platform/ui/UiTweens.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlVillage.h"
#include "world/CreateMap.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr float kPopSeconds = 0.5f;
constexpr float kLetterStart = 0.5f;
constexpr float kLetterStep = 0.1f;
constexpr float kLetterFade = 1.0f;
constexpr float kBannerSeconds = 6.0f;
constexpr float kBannerClose = 0.25f;
constexpr float kCostSeconds = 3.0f;

// Hides the label at once and brings its letters back one after another, on
// scaled time. Every letter is cleared too: a label already at alpha 0 would
// otherwise keep the letters of its last reveal.
void revealLetters(pf::Label& label) {
    label.color.a = 0.0f;
    const int count = label.characterCount();
    for (int i = 0; i < count; ++i) {
        label.SetCharacterAlpha(i, 0.0f);
        pf::Tweens::FadeCharacter(label, i, 1.0f, kLetterFade).SetDelay(kLetterStart + kLetterStep * i);
    }
}

} // namespace

void SystemText::DOScaleX(pf::Node& TRANS, float FLOAT遅延) {
    TRANS.SetLocalScale({0.0f, 1.0f, 1.0f});
    pf::Tweens::ScaleX(TRANS, 1.0f, kPopSeconds).SetDelay(FLOAT遅延).SetUpdate(true);
    TRANS.SetActive(true);
}

void SystemText::DOScaleY(pf::Node& TRANS, float FLOAT遅延) {
    TRANS.SetLocalScale({1.0f, 0.0f, 1.0f});
    pf::Tweens::ScaleY(TRANS, 1.0f, kPopSeconds).SetDelay(FLOAT遅延).SetUpdate(true);
    TRANS.SetActive(true);
}

void SystemText::DOScale(pf::Node& TRANS, float FLOAT遅延) {
    TRANS.SetLocalScale({0.0f, 0.0f, 0.0f});
    pf::Tweens::Scale(TRANS, glm::vec3(1.0f), kPopSeconds).SetDelay(FLOAT遅延).SetUpdate(true);
    TRANS.SetActive(true);
}

void SystemText::SetTextName(const std::optional<std::string>& NAME, pf::Label& TEXTMESH) {
    TEXTMESH.text = NAME.value_or(std::string());
    if (pf::Node* box = TEXTMESH.node().parent()) DOScaleX(*box, 0.0f);
    revealLetters(TEXTMESH);
}

void SystemText::SetCelebrate(const std::string& TEXT) {
    pf::Label& label = *TextCelebrate;
    label.text = TEXT;
    pf::Node& box = *label.node().parent();
    box.SetLocalScale({0.0f, 1.0f, 1.0f});
    pf::Tweens::ScaleX(box, 1.0f, kPopSeconds);
    box.SetActive(true);
    revealLetters(label);

    // The closing runs on unscaled time so a menu opened meanwhile cannot keep the banner up.
    pf::Ref<::Manager> manager = Manager;
    pf::Ref<pf::Node> boxRef(&box);
    pf::Tweens::ScaleX(box, 0.0f, kBannerClose)
        .SetDelay(kBannerSeconds)
        .SetUpdate(true)
        .OnStart([manager] {
            if (manager && manager->SystemAudio)
                manager->SystemAudio->PlaySE(manager->SystemAudio->ClipLookDirection, 0.0f);
        })
        .OnComplete([boxRef] {
            if (pf::Node* b = boxRef.get()) b->SetActive(false);
        });
}

void SystemText::SetDis(const std::optional<std::string>& TEXT, pf::Label& TEXTMESH, float FLOAT遅延,
                        EnumButton ENUM) {
    pf::Node* box = TEXTMESH.node().parent();
    if (!TEXT) {
        if (box) box->SetActive(false);
        return;
    }
    // The same message again leaves the box and its confirm button as they are.
    if (TEXTMESH.text == *TEXT) return;
    TEXTMESH.text = *TEXT;
    if (box) DOScaleX(*box, FLOAT遅延);

    if (&TEXTMESH != DisCommon.get() || !ButtonDis) return;
    pf::Node& button = ButtonDis->node();
    if (ENUM != EnumButton::Nothing) {
        button.SetName(std::string(pf::EnumName(ENUM)));
        button.SetActive(true);
    } else {
        button.SetActive(false);
    }
}

std::optional<std::string> SystemText::CheckAdviceVillageText(const ControlVillage& VILLAGE) {
    const ::CreateMap& map = *Manager->CreateMap;
    if (map.boolGameClear) return "この世界を\nクリアしました！";
    if (VILLAGE.float成長値 < 2.0f) return "材料を持ち帰り\n拠点を補修しましょう";
    const int continent = VILLAGE.ThisColliderCheck->ThisTile->NoContinent;
    if (!map.ListListPeopleContinent[static_cast<size_t>(continent)].empty())
        return "住人を\n移住させましょう";
    return std::nullopt;
}

void SystemText::SetTextContinent(const Tile& TILE対象) {
    std::optional<std::string> name;
    if (TILE対象.NoContinent == 1)
        name = "発祥の大陸";
    else if (TILE対象.SlotEnumClimate == EnumClimate::Desert)
        name = "乾いた大陸";
    else if (TILE対象.SlotEnumClimate == EnumClimate::Cold)
        name = "寒い大陸";
    Manager->SystemText->SetTextName(name, *TextNameContinent);

    pf::Label& counter = *NumContinent;
    counter.text = std::to_string(TILE対象.NoContinent) + "/<size=75%>" +
                   std::to_string(Manager->CreateMap->int大陸数 - 1) + "</size>";
    counter.color = {0.0f, 0.0f, 0.0f, 0.0f};
    pf::Tweens::Fade(counter, 1.0f, kPopSeconds).SetDelay(1.0f).SetUpdate(true);
}

void SystemText::ChangeCost(int INT変化量) {
    ::Manager& manager = *Manager;
    // At the ends of an int the count stays put: more fruit than that is no more.
    const long long sum = static_cast<long long>(manager.intCost) + INT変化量;
    manager.intCost = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    NumCost->text = std::to_string(manager.intCost);

    pf::Label& change = *NumCost消費;
    if (INT変化量 >= 1) {
        // Built by append: GCC 12 warns falsely on "+" + std::to_string.
        change.text = std::string("+").append(std::to_string(INT変化量));
        change.color = {0.0f, 0.0f, 1.0f, 1.0f};
    } else {
        change.text = std::to_string(INT変化量);
        change.color = {1.0f, 0.0f, 0.0f, 1.0f};
    }
    change.node().SetActive(true);

    // Unscaled, so the box also goes while a menu holds the game still. The
    // special menu shows the box as its own while open and puts it away when it closes.
    pf::Ref<pf::Node> box(NumCost->node().parent());
    pf::Ref<pf::Node> menu = manager.TransformBoxSpecialMenu;
    pf::Tweens::DelayedCall(kCostSeconds, [box, menu] {
        if (menu && menu->activeInHierarchy()) return;
        if (pf::Node* b = box.get()) b->SetActive(false);
    }).SetUpdate(true);

    pf::Prefs().SetInt("intCost", manager.intCost);
}

void SystemText::ShowNotice(const std::string& TEXT) {
    if (!TextNotice) return;
    TextNotice->text = TEXT + "\n<size=80%>（タップで閉じます）</size>";
    DOScaleX(*TextNotice->node().parent(), 0.0f);
}
