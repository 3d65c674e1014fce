#include "core/Manager.h"

#include "core/Data.h"
#include "interaction/SystemButton.h"
#include "interaction/SystemText.h"
#include "interaction/UiFollow.h"
#include "persistence/Save.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiTweens.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlVillage.h"
#include "units/Player.h"
#include "units/UnitAnimal.h"
#include "units/UnitPeople.h"
#include "units/UnitWeather.h"
#include "world/CreateMap.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace {

constexpr float kMarkerPulseSeconds = 1.0f;
constexpr float kMarkerSmall = 0.75f;
// Parts of the marker this high above its node float (the arrow); below it lies the ring.
constexpr float kMarkerFloats = 1.0f;
constexpr float kRoleDisDelay = 2.0f;
constexpr float kVillageAdviceDelay = 4.0f;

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

    ResetVillageBox();
    Player->ResetButtonSystem();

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
        return tellStartStopped();

    // A save that cannot be rebuilt has said why and been kept aside; a new world is made instead.
    const bool saved = store.HasKey("IINTCOUNTTILE");
    worldLoaded_ = saved && Save->Load();
    if (worldLoaded_) {
        showTitleFadingOut();
    } else {
        if (CanvasGroupTitle) pf::Engine::Current().DestroyImmediate(CanvasGroupTitle->node());
        CreateMap->NewMap();
        if (intCost <= 4) intCost = 5;
    }
    tellStoreTrouble(saved && !worldLoaded_);
    boolStartGame = true;
}

namespace {

// A path on two lines, folder and file: on one it would not fit the box.
std::string whereKept(const std::filesystem::path& copy) {
    return copy.parent_path().string() + "/\n" + copy.filename().string();
}

} // namespace

void Manager::tellStartStopped() {
    if (!SystemText) return;
    SystemText->ShowNotice("ゲームのデータを読み込めなかったため、始められませんでした。\n"
                           "ゲームを入れ直してください。くわしい記録はこちらです：\n" +
                           whereKept(pf::Prefs().Folder() / "firstfolk.log"));
}

// The player hears of every store or save that could not be used, and where it was kept.
void Manager::tellStoreTrouble(bool refusedSave) {
    const pf::SettingsStore& store = pf::Prefs();
    std::string notice;
    if (store.OpenedDamaged() || refusedSave) {
        notice = store.OpenedDamaged() ? "セーブデータが壊れていたため、最初から始めます。\n"
                                       : "保存された世界を開けなかったため、新しい世界を始めます。\n";
        if (!store.KeptCopy().empty())
            notice += "元のデータはこちらに残してあります：\n" + whereKept(store.KeptCopy());
        else
            notice += "元のデータを守るため、この世界はセーブされません。";
    }
    if (store.HeldByAnother()) {
        if (!notice.empty()) notice += "\n";
        notice +=
            "このデータは、もう一つ起動しているゲームが使っています。\nこちらの世界はセーブされません。";
    }
    if (!notice.empty() && SystemText) SystemText->ShowNotice(notice);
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
    auto at = [&map](int tx, int tz) { return map.TileAt(tx, tz); };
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

void Manager::SetButton干渉(EnumButton ENUM) {
    SystemButton& button = *Button干渉;
    button.node().SetName(std::string(pf::EnumName(ENUM)));
    std::optional<std::string> name;
    std::optional<std::string> description;
    bool visible = false;
    const ColliderCheck* target = Player->SlotColliderTarget.get();
    const ::Data& data = *Data;
    switch (ENUM) {
    case EnumButton::PeopleRoleChange: {
        if (button.ThisIcon) button.ThisIcon->sprite = IconRoleChange;
        const size_t role = static_cast<size_t>(target->ThisUnitPeople->ThisEnumRole);
        name = data.ArrayRoleName[role];
        description = data.ArrayRoleDis[role];
        visible = true;
        break;
    }
    case EnumButton::AnimalChase:
        if (button.ThisIcon) button.ThisIcon->sprite = IconAnimalChase;
        name = data.ArrayAnimalName[static_cast<size_t>(target->ThisUnitAnimal->SlotEnumAnimal)];
        visible = true;
        break;
    case EnumButton::WeatherRotation:
        name = "天候";
        break;
    default:
        break;
    }
    button.node().parent()->SetActive(true);
    button.node().SetActive(visible);
    ::SystemText& text = *SystemText;
    if (name) text.SetTextName(name, *text.TextNameObject);
    if (description)
        text.SetDis(description, *text.DisCommon, kRoleDisDelay, EnumButton::Nothing);
    else
        text.DisCommon->node().parent()->SetActive(false);
}

void Manager::CheckButtonSpecial() {
    const bool canPay = intCost > 0;
    SetButtonMode(*ButtonCollectPeople, canPay ? EnumButton::ButtonCollectPeople : EnumButton::Lock,
                  canPay ? IconCollectPeople : IconLock);
    SetButtonMode(*ButtonAltitude, canPay ? EnumButton::ButtonAltitude : EnumButton::Lock,
                  canPay ? IconAltitude : IconLock);
    SetButtonMode(*ButtonReward, canPay ? EnumButton::Impossible : EnumButton::ButtonReward,
                  canPay ? IconImpossible : IconCost);
}

void Manager::CheckShowVillageBox() {
    // Before the avatar's first step there is no continent to show a village for.
    const Tile* tile = Player->SlotTileEnter.get();
    ControlVillage* village =
        tile ? Data->ArrayVillage[static_cast<size_t>(tile->NoContinent)].get() : nullptr;
    if (!village) {
        ResetVillageBox();
        return;
    }
    ImageGaugeVillage->node().parent()->SetActive(true);
    village->SetGauge();
    village->SetPopulation();
    ::SystemText& text = *SystemText;
    text.SetDis(text.CheckAdviceVillageText(*village), *text.TextVillageText, kVillageAdviceDelay,
                EnumButton::Nothing);
}

void Manager::ResetVillageBox() {
    ImageGaugeVillage->node().parent()->SetActive(false);
    for (pf::Image* gauge : {ImageGaugeVillage.get(), ImageGaugeVillageLv1.get()}) {
        gauge->fillAmount = 0.0f;
        gauge->color = glm::vec4(1.0f);
    }
    SystemText->TextVillageText->node().parent()->SetActive(false);
}

void Manager::SetMarkerWorld(pf::Node& TRASN対象) {
    pf::Node& marker = *TransformMarkerWorld;
    marker.SetPosition(TRASN対象.position());
    layMarkerOnGround(marker);
    TweenMarkerWorld.Kill();
    marker.SetLocalScale(glm::vec3(kMarkerSmall));
    // Unscaled, so the marker keeps breathing while a menu holds time still.
    TweenMarkerWorld =
        pf::Tweens::Scale(marker, 1.0f, kMarkerPulseSeconds).SetLoops(-1, pf::LoopType::Yoyo).SetUpdate(true);
    marker.SetActive(true);
}

// A tile's ground climbs from its centre toward higher neighbours, so a flat
// ring at the centre's height sinks into the slope: each point of the ring is
// lifted onto the ground under it. The ground runs straight out from the
// centre, so the pulse, which scales the marker about the centre, keeps the
// ring on it at every size.
void Manager::layMarkerOnGround(pf::Node& marker) {
    pf::MeshFilter* filter = marker.Get<pf::MeshFilter>();
    pf::Collider* ground = CreateMap ? CreateMap->ColliderMeshWorld.get() : nullptr;
    if (!filter || !filter->mesh || !ground) return;
    if (markerFlat_.empty()) markerFlat_ = filter->mesh->vertices();
    const glm::vec3 at = marker.position();
    std::vector<glm::vec3> vertices = markerFlat_;
    for (glm::vec3& v : vertices) {
        if (v.y >= kMarkerFloats) continue;
        if (const std::optional<float> h = ground->groundHeight(at.x + v.x, at.z + v.z)) v.y += *h - at.y;
    }
    filter->mesh->SetVertices(std::move(vertices));
}

void Manager::HideMarkerWorld() {
    TweenMarkerWorld.Kill();
    TransformMarkerWorld->SetActive(false);
}
