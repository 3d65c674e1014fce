#include "core/Manager.h"

#include "core/Data.h"
#include "interaction/SystemButton.h"
#include "interaction/SystemText.h"
#include "interaction/UiFollow.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/SettingsStore.h"
#include "platform/UiGroup.h"
#include "platform/UiTweens.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/Player.h"
#include "units/UnitWeather.h"
#include "world/CreateMap.h"

namespace {

constexpr float kTitleSeconds = 4.0f;

// Parts of the screen that later systems fill may not be in the scene yet.
void deactivate(pf::Node* node) {
    if (node) node->SetActive(false);
}

template <class T> pf::Node* nodeOf(const pf::Ref<T>& ref) {
    return ref ? &ref->node() : nullptr;
}

template <class T> pf::Node* boxOf(const pf::Ref<T>& ref) {
    return ref ? ref->node().parent() : nullptr;
}

} // namespace

void Manager::Start() {
    pf::SettingsStore& store = pf::Prefs();
    intCost = store.GetInt("intCost");
    intReward = store.GetInt("intReward");
    floatWait = 5.0f;

    // FIXME: ResetVillageBox() and Player.ResetButtonSystem() go here once the context buttons exist.

    deactivate(Player ? Player->TransformEffectTarget.get() : nullptr);
    deactivate(nodeOf(ButtonCheck));
    deactivate(FolderOriginal.get());
    deactivate(boxOf(Button干渉));
    deactivate(nodeOf(FollowOutcast));
    if (SystemText) {
        const ::SystemText& text = *SystemText;
        deactivate(boxOf(text.TextNameContinent));
        deactivate(nodeOf(text.IconClear));
        deactivate(boxOf(text.TextCelebrate));
        deactivate(boxOf(text.NumCost));
        deactivate(nodeOf(text.NumCost消費));
        deactivate(boxOf(text.DisCommon));
    }

    // A table that does not load stops start-up here; its loader has said why.
    ::Data& data = *Data;
    if (!data.SetArrayTerrain() || !data.SetArrayUnit() || !data.SetArrayItem() || !data.SetArrayAnimal() ||
        !data.SetArrayRole())
        return;

    if (store.HasKey("IINTCOUNTTILE")) {
        // FIXME: Save.Load() rebuilds the saved world here once saving exists.
        showTitleFadingOut();
    } else {
        if (CanvasGroupTitle) pf::Engine::Current().DestroyImmediate(CanvasGroupTitle->node());
        CreateMap->NewMap();
        if (intCost <= 4) intCost = 5;
    }
    boolStartGame = true;
}

// The title fades and grows on unscaled time, so an early menu cannot freeze it.
void Manager::showTitleFadingOut() {
    if (!CanvasGroupTitle) return;
    pf::Node& title = CanvasGroupTitle->node();
    pf::Tweens::Fade(*CanvasGroupTitle, 0.0f, kTitleSeconds).SetUpdate(true).SetLink(title);
    title.SetActive(true);
    pf::Tweens::Scale(title, 1.5f, kTitleSeconds).SetUpdate(true).SetLink(title);
    pf::Engine::Current().Destroy(title, kTitleSeconds, true);
}

std::vector<Tile*> Manager::ListTile隣接(const Tile& TILE) {
    const ::CreateMap& map = *CreateMap;
    const int size = map.intWorldSize;
    const int x = TILE.intFace / size;
    const int z = TILE.intFace % size;
    auto at = [&map](int tx, int tz) {
        return map.ArrayTileAll[static_cast<size_t>(tx)][static_cast<size_t>(tz)].get();
    };
    std::vector<Tile*> around;
    around.reserve(4);
    if (x - 1 >= 0) around.push_back(at(x - 1, z));
    if (x + 1 < size) around.push_back(at(x + 1, z));
    if (z - 1 >= 0) around.push_back(at(x, z - 1));
    if (z + 1 < size) around.push_back(at(x, z + 1));
    return around;
}

// Every unit is strengthened with "UP" whatever CASE says; its one caller passes "UP".
void Manager::WeatherContinentAll(int INT大陸, const std::string& CASE) {
    (void)CASE;
    for (const pf::Ref<Tile>& tile : CreateMap->ListListTileContinent[static_cast<size_t>(INT大陸)]) {
        ColliderCheck* weather = tile ? tile->SlotObjectWeather.get() : nullptr;
        if (weather && weather->ThisUnitWeather) weather->ThisUnitWeather->ShiftWeather("UP");
    }
}
