#include "TestFolder.h"
#include "core/Data.h"
#include "core/Manager.h"
#include "interaction/SystemButton.h"
#include "interaction/SystemText.h"
#include "interaction/UiFollow.h"
#include "interaction/VillageBoxFade.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Screen.h"
#include "platform/services/Resources.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiGroup.h"
#include "scene/SampleScene.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlVillage.h"
#include "units/Player.h"
#include "units/UnitPeople.h"
#include "world/CreateMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ScreenSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: ctest runs the tests of a suite side by side.
        folder = TestFolder("ff-screen-scene");
        fs::remove_all(folder);
        ASSERT_TRUE(pf::Prefs().Open(folder));
        pf::Prefs().DeleteAll();
        pf::Resources::SetRoot(fs::path(FIRSTFOLK_TEST_DIR) / ".." / "data");
        // The same world every run: what the screen shows depends on the ground under the avatar.
        pf::Random::Seed(7);
        RegisterSampleScene(engine);
        ASSERT_TRUE(engine.LoadSceneNow(kSampleScene));
        manager = FindManager(engine);
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        pf::Screen::SetSize(1280, 720);
        pf::Prefs().DeleteAll();
        pf::Prefs().WaitForWrites(); // the store's last save lands before its folder goes
        fs::remove_all(folder);
    }

    static std::vector<const SystemButton*> buttons(const Manager& m) {
        return {m.Button干渉.get(),     m.ButtonSpecial.get(), m.ButtonCollectPeople.get(),
                m.ButtonAltitude.get(), m.ButtonReward.get(),  m.ButtonSystem.get(),
                m.ButtonSave.get(),     m.ButtonCheck.get()};
    }

    // After start-up's first frame: an object of this kind on continent 1's first tile, or null.
    ColliderCheck* placeOnContinentOne(const char* kind) {
        engine.Frame(1.0f / 60);
        Tile& tile = *manager->CreateMap->ListListTileContinent[1][0];
        return manager->CreateMap->PutObject(tile, kind);
    }

    fs::path folder;
    pf::Engine engine;
    Manager* manager = nullptr;
};

TEST_F(ScreenSceneTest, EveryScreenFieldIsWired) {
    const Manager& m = *manager;
    for (const SystemButton* b : buttons(m)) {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->ThisIcon) << b->node().name();
        EXPECT_EQ(b->Manager.get(), &m) << b->node().name();
        EXPECT_NE(b->node().Get<pf::Button>(), nullptr) << b->node().name();
    }
    EXPECT_TRUE(m.TransformBoxSpecialMenu && m.TransformBoxSystemMenu);
    EXPECT_TRUE(m.ImageGaugeVillage && m.ImageGaugeVillageLv1 && m.NumVillageLv);
    EXPECT_TRUE(m.CanvasGroupTitle && m.FollowOutcast && m.SystemText && m.SystemAudio);
    for (const pf::Sprite* s : {&m.IconWeatherRotation, &m.IconAnimalChase, &m.IconRoleChange, &m.IconClose,
                                &m.IconSpecial, &m.IconLock, &m.IconImpossible, &m.IconCollectPeople,
                                &m.IconAltitude, &m.IconCost, &m.IconSystem, &m.IconCheck, &m.IconPeople})
        EXPECT_FALSE(s->empty());

    const SystemText& t = *m.SystemText;
    for (const pf::Ref<pf::Label>* l :
         {&t.TextNameObject, &t.TextNameContinent, &t.NumContinent, &t.TextCelebrate, &t.DisCommon,
          &t.TextVillageText, &t.NumManagement, &t.NumGathering, &t.NumCraft, &t.NumCost, &t.NumCost消費}) {
        ASSERT_TRUE(*l);
        // Every label sits in a box of its own.
        EXPECT_NE((*l)->node().parent(), nullptr);
    }
    EXPECT_TRUE(t.IconClear && t.ButtonDis);
    EXPECT_NE(t.ButtonDis->node().Get<SystemButton>(), nullptr);
    EXPECT_EQ(t.Manager.get(), &m);

    // Modes are node names; the toggles open their menus from siblings of these names.
    EXPECT_EQ(m.ButtonSpecial->node().name(), "ButtonSpecialOn");
    EXPECT_EQ(m.ButtonSystem->node().name(), "ButtonSystemOn");
    EXPECT_EQ(m.TransformBoxSpecialMenu->name(), "BoxSpecialMenu");
    EXPECT_EQ(m.TransformBoxSystemMenu->name(), "BoxSystemMenu");
    EXPECT_EQ(m.ButtonSpecial->node().parent(), m.TransformBoxSpecialMenu->parent());
    EXPECT_EQ(m.ButtonSystem->node().parent(), m.TransformBoxSystemMenu->parent());
    EXPECT_NE(m.TransformBoxSpecialMenu->Find("ButtonResetClimate"), nullptr);
    EXPECT_NE(m.TransformBoxSystemMenu->Find("ButtonSave"), nullptr);
    EXPECT_NE(m.TransformBoxSystemMenu->Find("ButtonNewGame"), nullptr);
    EXPECT_EQ(m.ButtonSave->node().name(), "ButtonSave");

    // The tile button follows its tile through its own marker.
    ASSERT_TRUE(m.ButtonCheck->ThisUiFollow);
    EXPECT_EQ(m.ButtonCheck->ThisUiFollow->ThisRectTransform.get(), &m.ButtonCheck->node());
    EXPECT_TRUE(m.FollowOutcast->ThisText && m.FollowOutcast->ThisIcon && m.FollowOutcast->ThisRectTransform);

    ASSERT_TRUE(m.Player);
    ASSERT_TRUE(m.Player->Joystick);
    EXPECT_EQ(m.Player->Joystick->node().name(), "Joystick");
}

TEST_F(ScreenSceneTest, StartUpLeavesOnlyThePlayScreenShowing) {
    engine.Frame(1.0f / 60);
    const Manager& m = *manager;
    const SystemText& t = *m.SystemText;
    auto shown = [](const pf::Node& n) { return n.activeInHierarchy(); };
    EXPECT_FALSE(shown(m.ButtonCheck->node()));
    EXPECT_FALSE(shown(*m.Button干渉->node().parent()));
    EXPECT_FALSE(shown(m.FollowOutcast->node()));
    EXPECT_FALSE(shown(*t.TextNameContinent->node().parent()));
    EXPECT_FALSE(shown(t.IconClear->node()));
    EXPECT_FALSE(shown(*t.TextCelebrate->node().parent()));
    EXPECT_FALSE(shown(*t.NumCost->node().parent()));
    EXPECT_FALSE(shown(t.NumCost消費->node()));
    EXPECT_FALSE(shown(*t.DisCommon->node().parent()));
    ASSERT_EQ(m.ImageGaugeVillage->node().parent()->name(), "BoxVillage");
    EXPECT_FALSE(shown(*m.ImageGaugeVillage->node().parent()));
    EXPECT_FALSE(shown(*t.TextVillageText->node().parent()));
    EXPECT_FALSE(shown(*m.TransformBoxSpecialMenu));
    EXPECT_FALSE(shown(*m.TransformBoxSystemMenu));
    // What the player needs at once.
    EXPECT_TRUE(shown(m.ButtonSpecial->node()));
    EXPECT_TRUE(shown(m.ButtonSystem->node()));
    EXPECT_TRUE(shown(m.Player->Joystick->node()));
    EXPECT_TRUE(pf::Ui::Tap(m.ButtonSpecial->node()));
}

// Every element, shown or not, lies on the screen in both orientations.
TEST_F(ScreenSceneTest, TheLayoutStaysOnScreenInLandscapeAndPortrait) {
    const pf::Node* canvas = engine.Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // Markers are moved over the world at run time; the village note and the
    // cost change hang just outside their boxes by design.
    const std::vector<const pf::Node*> skip = {&manager->ButtonCheck->node(),
                                               &manager->FollowOutcast->node()};
    for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(720, 1280), glm::ivec2(1920, 1080)}) {
        pf::Screen::SetSize(size.x, size.y);
        std::vector<const pf::Node*> stack = {canvas};
        while (!stack.empty()) {
            const pf::Node* n = stack.back();
            stack.pop_back();
            if (std::find(skip.begin(), skip.end(), n) != skip.end()) continue;
            for (size_t i = 0; i < n->childCount(); ++i)
                stack.push_back(&n->child(i));
            const pf::Rect r = pf::Ui::ScreenRect(*n);
            EXPECT_GE(r.x, -0.5f) << n->name() << " at " << size.x << "x" << size.y;
            EXPECT_GE(r.y, -0.5f) << n->name() << " at " << size.x << "x" << size.y;
            EXPECT_LE(r.x + r.width, size.x + 0.5f) << n->name() << " at " << size.x << "x" << size.y;
            EXPECT_LE(r.y + r.height, size.y + 0.5f) << n->name() << " at " << size.x << "x" << size.y;
        }
    }
}

// A spending shows its change, its banner and the continent plate at once; none hides another.
TEST_F(ScreenSceneTest, TheFruitsLastChangeStaysClearOfTheBannerAndTheContinentPlate) {
    const SystemText& t = *manager->SystemText;
    auto overlap = [](const pf::Rect& a, const pf::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(720, 1280), glm::ivec2(1920, 1080)}) {
        pf::Screen::SetSize(size.x, size.y);
        const pf::Rect change = pf::Ui::ScreenRect(t.NumCost消費->node());
        EXPECT_FALSE(overlap(change, pf::Ui::ScreenRect(*t.TextCelebrate->node().parent())))
            << size.x << "x" << size.y;
        EXPECT_FALSE(overlap(change, pf::Ui::ScreenRect(*t.TextNameContinent->node().parent())))
            << size.x << "x" << size.y;
    }
}

// A banner comes while the village box and the special menu are on screen; it hides neither.
TEST_F(ScreenSceneTest, TheBannerStaysClearOfTheVillageBoxAndTheMenus) {
    const SystemText& t = *manager->SystemText;
    auto overlap = [](const pf::Rect& a, const pf::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    const Manager& m = *manager;
    const std::vector<const pf::Node*> others = {
        m.ImageGaugeVillage->node().parent(), m.TransformBoxSpecialMenu.get(), m.TransformBoxSystemMenu.get(),
        t.NumCost消費->node().parent()};
    for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(720, 1280), glm::ivec2(1920, 1080)}) {
        pf::Screen::SetSize(size.x, size.y);
        const pf::Rect banner = pf::Ui::ScreenRect(*t.TextCelebrate->node().parent());
        for (const pf::Node* other : others)
            EXPECT_FALSE(overlap(banner, pf::Ui::ScreenRect(*other)))
                << other->name() << " at " << size.x << "x" << size.y;
    }
}

// A migrant's marker goes with the world markers: the menus, the banners and
// the messages all draw over it.
TEST_F(ScreenSceneTest, AMigrantsMarkerDrawsUnderTheBoxesAndMessages) {
    Manager& m = *manager;
    ColliderCheck* placed = placeOnContinentOne("People");
    ASSERT_TRUE(placed && placed->ThisUnitPeople);
    UnitPeople& migrant = *placed->ThisUnitPeople;
    migrant.ThisEnumRole = EnumRole::Outcast;
    migrant.SetFollowOutcast(2);
    ASSERT_TRUE(migrant.SlotFollowPop);

    const SystemText& t = *m.SystemText;
    const std::vector<pf::Node*> boxes = {t.DisCommon->node().parent(), t.TextCelebrate->node().parent(),
                                          m.TransformBoxSpecialMenu.get(), m.TransformBoxSystemMenu.get(),
                                          t.TextNameContinent->node().parent()};
    for (pf::Node* box : boxes) {
        ASSERT_NE(box, nullptr);
        box->SetActive(true);
    }
    const std::vector<pf::UiItem> items = pf::UiDrawList::Build(engine);
    auto order = [&](const pf::Node& n) {
        return std::find_if(items.begin(), items.end(), [&](const pf::UiItem& i) { return i.node == &n; }) -
               items.begin();
    };
    const auto marker = order(migrant.SlotFollowPop->node());
    ASSERT_LT(marker, static_cast<long>(items.size()));
    for (const pf::Node* box : boxes)
        EXPECT_LT(marker, order(*box)) << box->name() << " draws under the marker";
}

// Leaving the game (the window closing, the game sent to the background)
// saves as the manual save does, so the first person outlives a quit.
TEST_F(ScreenSceneTest, SavingOnLeaveKeepsTheWorldForTheNextStart) {
    // The first person, standing on its tile (no physics here to step it there).
    ColliderCheck* placed = placeOnContinentOne("People");
    ASSERT_TRUE(placed && placed->ThisUnitPeople);
    placed->ThisUnitPeople->SlotTileEnter = *manager->CreateMap->ListListTileContinent[1][0];
    ASSERT_FALSE(pf::Prefs().HasKey("IINTCOUNTTILE"));
    ASSERT_TRUE(SaveWorldNow(engine));
    EXPECT_EQ(pf::Prefs().GetInt("INTCOUNTPEOPLE"), 1);

    ASSERT_TRUE(engine.LoadSceneNow(kSampleScene));
    engine.Frame(1.0f / 60);
    manager = FindManager(engine);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->CreateMap->ListListPeopleContinent[1].size(), 1u);
}

TEST_F(ScreenSceneTest, NothingIsSavedOnLeaveBeforeTheWorldIsBuilt) {
    manager->boolStartGame = false;
    EXPECT_FALSE(SaveWorldNow(engine));
    EXPECT_FALSE(pf::Prefs().HasKey("IINTCOUNTTILE"));
}

// On a tile beside higher land the ground rises from the centre; the marker's
// ring lies on it all round, at the pulse's largest and smallest size.
TEST_F(ScreenSceneTest, TheWorldMarkersRingLiesOnTheGroundOfASlope) {
    engine.Frame(1.0f / 60);
    Manager& m = *manager;
    const CreateMap& map = *m.CreateMap;
    Tile* slope = nullptr;
    for (const pf::Ref<Tile>& ref : map.ListListTileContinent[1]) {
        for (const Tile* next : m.ListTile隣接(*ref))
            if (next->intAltitude > ref->intAltitude) slope = ref.get();
        if (slope) break;
    }
    ASSERT_NE(slope, nullptr) << "no tile beside higher land";
    m.SetMarkerWorld(*slope->ThisTransform);
    pf::Node& marker = *m.TransformMarkerWorld;
    const pf::Mesh& mesh = *marker.Get<pf::MeshFilter>()->mesh;
    pf::Collider& ground = *map.ColliderMeshWorld;
    float steepest = 0.0f;
    for (const float scale : {1.0f, 0.75f}) {
        marker.SetLocalScale(glm::vec3(scale));
        for (const glm::vec3& v : mesh.vertices()) {
            const glm::vec3 p = marker.TransformPoint(v);
            if (p.y > marker.position().y + 2.0f) continue; // the arrow
            const std::optional<float> h = ground.groundHeight(p.x, p.z);
            ASSERT_TRUE(h);
            EXPECT_GE(p.y, *h + 0.02f) << "sunk at scale " << scale;
            EXPECT_LE(p.y, *h + 0.3f) << "floating at scale " << scale;
            steepest = std::max(steepest, *h - marker.position().y);
        }
    }
    EXPECT_GT(steepest, 0.2f) << "the ground under the ring is flat: a flat ring would lie on it too";
}

// A phone's screen in both orientations and a desktop window: the layout is
// measured in dp (a desktop window's shorter side counts as 400, a browser
// says what its pixel is), touch targets and captions keep their size under
// a finger, no two boxes lie over each other, and the village box leaves the
// tiles around the avatar, where its village stands, in view.
struct PhoneScreen {
    int width, height;
    float pixelsPerDp; // 0: the window's own
};

class PhoneLayoutTest : public ScreenSceneTest, public ::testing::WithParamInterface<PhoneScreen> {
protected:
    void TearDown() override {
        pf::Screen::SetDpScale(0.0f);
        ScreenSceneTest::TearDown();
    }
    static bool overlap(const pf::Rect& a, const pf::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
};

TEST_P(PhoneLayoutTest, TouchTargetsAndCaptionsKeepTheirSizeAndNoBoxesOverlap) {
    const PhoneScreen k = GetParam();
    pf::Screen::SetSize(k.width, k.height);
    pf::Screen::SetDpScale(k.pixelsPerDp);
    const float dp = pf::Screen::dpScale();
    const Manager& m = *manager;
    const SystemText& t = *m.SystemText;

    std::vector<const pf::Node*> targets = {
        &t.ButtonDis->node(), engine.Find("Canvas/GroupSystem/BoxSystemMenu/ButtonNewGame"),
        engine.Find("Canvas/GroupSpecial/BoxSpecialMenu/ButtonResetClimate")};
    for (const SystemButton* b : buttons(m))
        targets.push_back(&b->node());
    for (const pf::Node* n : targets) {
        ASSERT_NE(n, nullptr);
        const pf::Rect r = pf::Ui::ScreenRect(*n);
        EXPECT_GE(std::min(r.width, r.height), 48.0f * dp - 0.01f)
            << n->name() << ": " << r.width << "x" << r.height;
    }

    std::vector<const pf::Node*> stack = {engine.Find("Canvas")};
    int labels = 0;
    while (!stack.empty()) {
        const pf::Node* n = stack.back();
        stack.pop_back();
        for (size_t i = 0; i < n->childCount(); ++i)
            stack.push_back(&n->child(i));
        const pf::Label* label = n->Get<pf::Label>();
        if (!label) continue;
        ++labels;
        float size = label->fontSize;
        for (const pf::TextRun& run : label->VisibleRuns())
            size = std::min(size, run.size);
        EXPECT_GE(size * pf::Ui::ScaleFactor(*n), 12.0f * dp - 0.01f) << n->name();
    }
    EXPECT_GT(labels, 20);

    const std::vector<const pf::Node*> boxes = {&m.ButtonSystem->node(),
                                                m.TransformBoxSystemMenu.get(),
                                                &m.ButtonSpecial->node(),
                                                m.TransformBoxSpecialMenu.get(),
                                                t.NumCost->node().parent(),
                                                &t.NumCost消費->node(),
                                                t.TextNameContinent->node().parent(),
                                                m.ImageGaugeVillage->node().parent(),
                                                t.TextVillageText->node().parent(),
                                                m.Button干渉->node().parent(),
                                                t.DisCommon->node().parent(),
                                                t.TextCelebrate->node().parent(),
                                                &m.Player->Joystick->node()};
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(overlap(pf::Ui::ScreenRect(*boxes[i]), pf::Ui::ScreenRect(*boxes[j])))
                << boxes[i]->name() << " and " << boxes[j]->name();
}

TEST_P(PhoneLayoutTest, TheVillageBoxLeavesTheTilesAroundTheAvatarInView) {
    const PhoneScreen k = GetParam();
    pf::Screen::SetSize(k.width, k.height);
    pf::Screen::SetDpScale(k.pixelsPerDp);
    engine.RunFor(2.0f, 1.0f / 60); // the camera settles on the avatar
    const Manager& m = *manager;
    // No physics here to step the avatar onto its tile: the tile under it.
    const glm::vec3 at = m.Player->node().position();
    const int ax = static_cast<int>(std::lround(at.x / 5.0f)),
              az = static_cast<int>(std::lround(at.z / 5.0f));
    const pf::Camera* camera = pf::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const pf::Rect box = pf::Ui::ScreenRect(*m.ImageGaugeVillage->node().parent());
    const pf::Rect note = pf::Ui::ScreenRect(*m.SystemText->TextVillageText->node().parent());
    const CreateMap& map = *m.CreateMap;
    const int n = static_cast<int>(map.ArrayTileAll.size());
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) {
            const int x = ax + dx, z = az + dz;
            if (x < 0 || z < 0 || x >= n || z >= n) continue;
            const glm::vec3 ground = map.ArrayTileAll[x][z]->ThisTransform->position();
            // The village's ground and the top of its houses.
            for (const float up : {0.0f, 2.5f}) {
                const glm::vec3 p = camera->WorldToScreenPoint(ground + glm::vec3(0, up, 0));
                const pf::Rect point{p.x, p.y, 0.0f, 0.0f};
                EXPECT_FALSE(overlap(point, box) || overlap(point, note))
                    << "tile (" << dx << ", " << dz << ") at " << p.x << ", " << p.y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Screens, PhoneLayoutTest,
                         ::testing::Values(PhoneScreen{720, 1280, 0}, PhoneScreen{1080, 2340, 0},
                                           PhoneScreen{1280, 720, 0}, PhoneScreen{1920, 1080, 0},
                                           PhoneScreen{1080, 1920, 3.0f},  // 360 x 640 dp
                                           PhoneScreen{1290, 2796, 3.0f},  // 430 x 932 dp
                                           PhoneScreen{2796, 1290, 3.0f}), // the same, turned
                         [](const ::testing::TestParamInfo<PhoneScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) +
                                    (info.param.pixelsPerDp > 0 ? "dpr" : "");
                         });

// A village farther off can lie under the box wherever it stands: the box
// fades until the village shows through, and comes back once it is clear.
TEST_F(ScreenSceneTest, TheVillageBoxFadesWhileItsVillageIsUnderIt) {
    Manager& m = *manager;
    ColliderCheck* placed = placeOnContinentOne("Village");
    Tile& site = *m.CreateMap->ListListTileContinent[1][0];
    ASSERT_TRUE(placed && placed->ThisControlVillage);
    ASSERT_EQ(m.Data->ArrayVillage[1].get(), placed->ThisControlVillage.get());
    m.Player->SlotTileEnter = site;
    m.CheckShowVillageBox();
    pf::Node& box = *m.ImageGaugeVillage->node().parent();
    const pf::UiGroup& group = *box.Get<VillageBoxFade>()->ThisGroup;
    ASSERT_TRUE(box.activeInHierarchy());

    // Stand where the village is drawn in the middle of the box.
    const pf::Rect r = pf::Ui::ScreenRect(box);
    const glm::vec3 village = site.ThisTransform->position();
    bool under = false;
    for (int dx = -12; dx <= 12 && !under; ++dx)
        for (int dz = -12; dz <= 12 && !under; ++dz) {
            m.Player->node().SetPosition(village + glm::vec3(5.0f * dx, 0.0f, 5.0f * dz));
            engine.Frame(1.0f / 60);
            const glm::vec3 p = pf::Camera::Main()->WorldToScreenPoint(village);
            under = p.z > 0 && std::abs(p.x - r.center().x) < r.width / 4 &&
                    std::abs(p.y - r.center().y) < r.height / 4;
        }
    ASSERT_TRUE(under) << "no place from which the village lies under the box";
    engine.RunFor(1.0f, 1.0f / 60);
    EXPECT_FLOAT_EQ(group.alpha, VillageBoxFade::kSeeThrough);

    // Standing by it, the village is in the open again.
    m.Player->node().SetPosition(village);
    engine.RunFor(1.0f, 1.0f / 60);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
}

} // namespace
