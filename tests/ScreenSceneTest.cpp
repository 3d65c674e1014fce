#include "core/Manager.h"
#include "interaction/SystemButton.h"
#include "interaction/SystemText.h"
#include "interaction/UiFollow.h"
#include "platform/ui/Button.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/services/Resources.h"
#include "platform/render/Screen.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiGroup.h"
#include "scene/SampleScene.h"
#include "units/Player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ScreenSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: ctest runs the tests of a suite side by side.
        folder = fs::temp_directory_path() /
                 ("ff-screen-scene-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        ASSERT_TRUE(pf::Prefs().Open(folder));
        pf::Prefs().DeleteAll();
        pf::Resources::SetRoot(fs::path(FIRSTFOLK_TEST_DIR) / ".." / "data");
        RegisterSampleScene(engine);
        ASSERT_TRUE(engine.LoadSceneNow(kSampleScene));
        manager = FindManager(engine);
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        pf::Screen::SetSize(1280, 720);
        pf::Prefs().DeleteAll();
        fs::remove_all(folder);
    }

    static std::vector<const SystemButton*> buttons(const Manager& m) {
        return {m.Button干渉.get(),     m.ButtonSpecial.get(), m.ButtonCollectPeople.get(),
                m.ButtonAltitude.get(), m.ButtonReward.get(),  m.ButtonSystem.get(),
                m.ButtonSave.get(),     m.ButtonCheck.get()};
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

} // namespace
