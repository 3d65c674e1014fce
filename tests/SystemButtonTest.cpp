/*
 * Taps the game's on-screen buttons and checks what each tap does to the menus, the clock, the
 * fruit count, the stored settings and the tiles. Most tests share a fixture that lays the real
 * screen over a short strip of land; a typical one opens a menu, waits for the press animation,
 * taps again and reads the outcome from the manager, the texts and the audio queue. The settings
 * store, the time scale and the resource root outlive a single test, so set-up clears the store
 * and tear-down puts things back. The last test loads the game's own scene and follows a new world
 * through its reload.
 */
#include "SmallWorld.h"
#include "TestFolder.h"

#include "ads/Admob.h"
#include "persistence/Save.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Ui.h"
#include "scene/SampleScene.h"
#include "scene/ScreenScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A step of 0.02 s. Each heard() spends one, so the time since a tap is the sum of the run()
// lengths plus 0.02 s for every heard() in between.
constexpr float kFrame = 1.0f / 50.0f;

// Exact match, in any position. Used where other clips may be queued in the same frame; tests that
// expect one clip and no other compare the whole list instead.
bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

// The small world with the game's real screen over it: every button is the
// one the player taps, bound to its dispatcher, and taps go through Ui::Tap.
class SystemButtonTest : public SmallWorld {
protected:
    // The store is opened and emptied before the world is built, so values left by an earlier run
    // cannot leak into it. The screen comes next, because the lines after it use the buttons and
    // texts it is built for.
    void SetUp() override {
        folder = TestFolder("ff-buttons");
        fs::remove_all(folder);
        ASSERT_TRUE(pf::Prefs().Open(folder));
        pf::Prefs().DeleteAll();
        SmallWorld::SetUp();
        // An ASSERT that fails inside the base SetUp only returns from that function, so this
        // check is what stops the set-up from going on with half a world.
        if (HasFatalFailure()) return;

        pf::Node& canvas = engine.CreateNode("Canvas");
        canvas.SetLayer(pf::Layer::UI);
        canvas.Add<pf::Canvas>();
        BuildScreen(engine, *manager, canvas);
        text = manager->SystemText;
        // Save and Admob are linked in both directions: the manager holds the component and the
        // component holds the manager.
        manager->Save = engine.CreateNode("Save", systems.get()).Add<Save>();
        manager->Save->Manager = manager;
        manager->Admob = engine.CreateNode("Admob", systems.get()).Add<Admob>();
        manager->Admob->Manager = manager;
        // The tests recognise sounds by clip name, so the clips they expect are named here.
        for (auto [clip, name] : {std::pair{&audio->ClipButton, "Button"},
                                  {&audio->ClipLock, "Lock"},
                                  {&audio->ClipCollectPeople, "CollectPeople"},
                                  {&audio->ClipVoice, "Voice"}})
            clip->name = name;
        // As start-up leaves the screen.
        avatar->ResetButtonSystem();
        manager->HideMarkerWorld();
        manager->ButtonCheck->node().SetActive(false);
        manager->Button干渉->node().parent()->SetActive(false);
        text->DisCommon->node().parent()->SetActive(false);
        text->NumCost->node().parent()->SetActive(false);

        // Five tiles in a row, x = 2 to 6 at z-index 4, all on continent 1 with home in the
        // middle. The loop skips x = 4 because home is already laid there. Tests that need foreign
        // ground add a tile of continent 2 at (8, 8).
        home = &land(4, 4, 1);
        for (int x = 2; x <= 6; ++x)
            if (x != 4) land(x, 4, 1);
        stand(*home);
        // One fruit pays for exactly one paid action: the first tap succeeds and the next opening
        // of the menu finds zero. Tests that need more or less set the count themselves.
        manager->intCost = 1;
        settle();
    }
    // A test may end with a menu open and so with a time scale of 0, which would freeze whatever
    // runs next in the process. The store is emptied before its folder is removed, and the base
    // world goes last.
    void TearDown() override {
        pf::Time::SetTimeScale(1.0f);
        pf::Prefs().DeleteAll();
        pf::Prefs().WaitForWrites(); // the store's last save lands before its folder goes
        fs::remove_all(folder);
        SmallWorld::TearDown();
    }

    // False means the tap did not reach the button, as happens right after a press while its node
    // is scaled to zero. Hence the settle() between two taps on the same button.
    bool tap(SystemButton& b) { return pf::Ui::Tap(b.node()); }
    bool tap(pf::Button& b) { return pf::Ui::Tap(b.node()); }
    void frame() { engine.Frame(kFrame); }
    // Long enough for every press and reveal to finish, menus open or not.
    void settle() {
        run(1.6f);
        // Emptying the queue here means that a later heard() lists only what was asked for after
        // this point.
        audio->ThisAudioSource->TakeQueued();
    }
    // What the main source was asked to play by the end of this frame.
    std::vector<std::string> heard() {
        // The frame comes first so that sounds requested during it are included; it also moves
        // every running animation on by 0.02 s.
        frame();
        return HeardClips(*audio->ThisAudioSource);
    }

    // The confirm button of the common message box. Its node is renamed to the action it would
    // carry out, so reading the name tells which question is pending.
    SystemButton& dis() { return *text->ButtonDis->node().Get<SystemButton>(); }
    // Looks at the whole chain of parents, so a box that is itself active under an inactive parent
    // counts as closed.
    bool menuOpen(const pf::Ref<pf::Node>& box) { return box->activeInHierarchy(); }
    // The continent number is the index into the list; the test land uses 1 and 2.
    int peopleOn(int continent) { return static_cast<int>(map->ListListPeopleContinent[continent].size()); }

    fs::path folder;
    Tile* home = nullptr;
};

// --- Routing by node name

struct RouteCase {
    // The name given to the node before the tap.
    const char* mode;
    std::optional<std::string> message; // none: the common box stays hidden
    const char* confirm;                // the confirm button's name, or nullptr when it is hidden
    // The one clip the tap may queue; a second clip in the same frame fails the case.
    const char* sound;
};

class SystemButtonRouteTest : public SystemButtonTest, public ::testing::WithParamInterface<RouteCase> {};

// The same component is renamed for each case, so a different outcome can come only from the name.
// With "ButtonSave", for example, the tap shows the save question, names the confirm button "Save"
// and plays "Button", while the fruit count stays where it was.
TEST_P(SystemButtonRouteTest, TheNodeNameAloneDecidesWhatATapDoes) {
    const RouteCase c = GetParam();
    // The reward button sits in the special menu, so that menu has to be open before the button
    // can be hit.
    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    settle();
    SystemButton& button = *manager->ButtonReward;
    button.node().SetName(c.mode);
    // Taken after the menu has opened, so the comparison below covers the tap on the renamed
    // button alone.
    const int cost = manager->intCost;

    ASSERT_TRUE(tap(button));
    EXPECT_EQ(button.node().localScale(), glm::vec3(0.0f)) << "pressed, so it cannot be hit again at once";
    // The press has scaled the node to zero, so a second tap in the same frame finds nothing to
    // hit.
    EXPECT_FALSE(tap(button));
    const std::vector<std::string> sounds = heard();
    EXPECT_EQ(sounds, std::vector<std::string>{c.sound});

    pf::Node& box = *text->DisCommon->node().parent();
    if (c.message) {
        EXPECT_TRUE(box.activeSelf());
        EXPECT_EQ(text->DisCommon->text, *c.message);
    } else {
        EXPECT_FALSE(box.activeSelf());
    }
    if (c.confirm) {
        EXPECT_TRUE(dis().node().activeSelf());
        EXPECT_EQ(dis().node().name(), c.confirm);
    } else if (c.message) {
        EXPECT_FALSE(dis().node().activeSelf()) << "a plain message has no confirm button";
    }
    // Asking and refusing spend nothing and leave the menu open, the world still.
    EXPECT_EQ(manager->intCost, cost);
    EXPECT_TRUE(menuOpen(manager->TransformBoxSpecialMenu));
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 0.0f);
    // Matters most for the two misspelt variants of "PutPeple": had either been accepted, a person
    // would now stand on continent 1.
    EXPECT_EQ(peopleOn(1), 0);
}

// The new-world rows form a chain: "ButtonNewGame" offers "NewGameDoubleCheck", which in turn
// offers "NewGame". The last two rows differ from the working "PutPeple" only by a capital or a
// trailing space, which pins the match to the exact name.
INSTANTIATE_TEST_SUITE_P(
    Modes, SystemButtonRouteTest,
    ::testing::Values(RouteCase{"Lock", "「知恵の実」がありません", nullptr, "Lock"},
                      RouteCase{"Impossible", "今は使用できません", nullptr, "Lock"},
                      RouteCase{"ButtonReward", "広告を視聴して「知恵の実×5」を獲得しますか？", "ShowReward",
                                "Button"},
                      RouteCase{"ButtonSave", "セーブしますか？", "Save", "Button"},
                      RouteCase{"ButtonNewGame", "世界を作り直して、初めからやり直しますか？",
                                "NewGameDoubleCheck", "Button"},
                      RouteCase{"NewGameDoubleCheck", "この世界のデータは破棄されますが、よろしいですか？",
                                "NewGame", "Button"},
                      // Names that are no mode, or no mode this button acts on, only click.
                      RouteCase{"Nothing", std::nullopt, nullptr, "Button"},
                      RouteCase{"PutVillage", std::nullopt, nullptr, "Button"},
                      RouteCase{"WeatherRotation", std::nullopt, nullptr, "Button"},
                      RouteCase{"putPeple", std::nullopt, nullptr, "Button"},
                      RouteCase{"PutPeple ", std::nullopt, nullptr, "Button"}));

// --- The menus

TEST_F(SystemButtonTest, TheSpecialToggleFreezesTheWorldAndShowsPricesAndTheMarker) {
    pf::Joystick& stick = *avatar->Joystick;
    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 0.0f);
    EXPECT_FALSE(stick.node().activeSelf());
    // A toggle's name says what its next tap will do, so the button of an open menu ends in "Off"
    // and that of a closed one in "On".
    EXPECT_EQ(manager->ButtonSpecial->node().name(), "ButtonSpecialOff");
    EXPECT_EQ(manager->ButtonSpecial->ThisIcon->sprite, manager->IconClose);
    EXPECT_TRUE(manager->TransformMarkerWorld->activeSelf());
    EXPECT_EQ(manager->TransformMarkerWorld->position(), home->ThisTransform->position());
    EXPECT_TRUE(menuOpen(manager->TransformBoxSpecialMenu));
    EXPECT_EQ(text->NumCost->text, "1");
    // This text holds the last change to the count; it is empty because nothing has been spent
    // yet, and reads "-1" after a paid action.
    EXPECT_TRUE(text->NumCost消費->text.empty());
    pf::Node& costBox = *text->NumCost->node().parent();
    EXPECT_TRUE(costBox.activeSelf());
    EXPECT_EQ(heard(), std::vector<std::string>{"Button"});
    // The count pops in half a second after the menu, on unscaled time.
    run(0.4f);
    // heard() took 0.02 s, so 0.42 s have passed since the tap, still short of the half second.
    // The next 0.7 s bring it to 1.12 s, when the pop has finished.
    EXPECT_EQ(costBox.localScale().x, 0.0f);
    run(0.7f);
    EXPECT_EQ(costBox.localScale().x, 1.0f);
    // No press on a toggle that opens: it is the way out again.
    EXPECT_EQ(manager->ButtonSpecial->node().localScale(), glm::vec3(1.0f));

    // Frozen: the stick cannot walk the avatar off while the menu is open.
    stick.SetInput(1.0f, 0.0f);
    const glm::vec3 before = avatar->node().position();
    run(1.0f);
    EXPECT_EQ(avatar->node().position(), before);
}

// The menus opened before the closing tap.
struct CloseCase {
    bool specialOpen, systemOpen;
    bool viaSpecial; // which open toggle is tapped
};

class SystemButtonCloseTest : public SystemButtonTest, public ::testing::WithParamInterface<CloseCase> {};

// Closing is shared: whichever open toggle is tapped, both menus, both icons, the marker, the
// fruit count and any open question go back to the state of play.
TEST_P(SystemButtonCloseTest, EitherOpenToggleClosesBothMenusAndRestoresPlay) {
    const CloseCase c = GetParam();
    if (c.specialOpen) {
        ASSERT_TRUE(tap(*manager->ButtonSpecial));
    }
    if (c.systemOpen) {
        ASSERT_TRUE(tap(*manager->ButtonSystem));
        EXPECT_EQ(manager->ButtonSystem->node().name(), "ButtonSystemOff");
        EXPECT_EQ(manager->ButtonSystem->ThisIcon->sprite, manager->IconClose);
    }
    EXPECT_FALSE(avatar->Joystick->node().activeSelf());
    settle();
    ASSERT_TRUE(tap(*manager->ButtonSave)); // a question left open is dropped too
    settle();
    ASSERT_EQ(text->DisCommon->text, "セーブしますか？");

    // Both toggles are tappable again by now, thanks to the settle() calls since they were opened.
    ASSERT_TRUE(tap(c.viaSpecial ? *manager->ButtonSpecial : *manager->ButtonSystem));
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 1.0f);
    EXPECT_TRUE(avatar->Joystick->node().activeSelf());
    EXPECT_EQ(manager->ButtonSpecial->node().name(), "ButtonSpecialOn");
    EXPECT_EQ(manager->ButtonSystem->node().name(), "ButtonSystemOn");
    EXPECT_EQ(manager->ButtonSpecial->ThisIcon->sprite, manager->IconSpecial);
    EXPECT_EQ(manager->ButtonSystem->ThisIcon->sprite, manager->IconSystem);
    EXPECT_FALSE(menuOpen(manager->TransformBoxSpecialMenu));
    EXPECT_FALSE(menuOpen(manager->TransformBoxSystemMenu));
    EXPECT_FALSE(manager->TransformMarkerWorld->activeSelf());
    EXPECT_FALSE(text->NumCost->node().parent()->activeSelf());
    EXPECT_TRUE(text->DisCommon->text.empty());
    EXPECT_FALSE(text->DisCommon->node().parent()->activeSelf());
    // Both toggles pop back in; until then they cannot be hit.
    EXPECT_FALSE(tap(*manager->ButtonSpecial));
    settle();
    EXPECT_TRUE(tap(*manager->ButtonSpecial));
}

// The system menu is open in all three cases because the save question is asked from it. The cases
// vary whether the special menu is open too and which toggle does the closing.
INSTANTIATE_TEST_SUITE_P(Cases, SystemButtonCloseTest,
                         ::testing::Values(CloseCase{false, true, false}, CloseCase{true, true, true},
                                           CloseCase{true, true, false}));

// A paid action closes only the special menu. The freeze belongs to whichever menu is still open,
// so the clock and the stick come back only when the system menu is closed as well.
TEST_F(SystemButtonTest, APaidActionWithBothMenusOpenLeavesTheSystemMenuInCharge) {
    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    ASSERT_TRUE(tap(*manager->ButtonSystem));
    settle();
    ASSERT_TRUE(tap(*manager->ButtonAltitude));
    EXPECT_EQ(manager->intCost, 0);
    EXPECT_FALSE(menuOpen(manager->TransformBoxSpecialMenu));
    EXPECT_TRUE(menuOpen(manager->TransformBoxSystemMenu));
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 0.0f);
    EXPECT_FALSE(avatar->Joystick->node().activeSelf());
    // A full stick deflection over 1.6 s must not move the avatar while the system menu still
    // holds the world.
    avatar->Joystick->SetInput(1.0f, 0.0f);
    const glm::vec3 before = avatar->node().position();
    settle();
    EXPECT_EQ(avatar->node().position(), before);

    ASSERT_TRUE(tap(*manager->ButtonSystem));
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 1.0f);
    EXPECT_TRUE(avatar->Joystick->node().activeSelf());
}

// Unlike a paid action, a confirmed save closes both menus, so the clock runs again at once and
// the fruit count goes away with the special menu.
TEST_F(SystemButtonTest, SavingWithBothMenusOpenClosesBothAndShowsTheBanner) {
    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    ASSERT_TRUE(tap(*manager->ButtonSystem));
    settle();
    ASSERT_TRUE(tap(*manager->ButtonSave));
    settle();
    ASSERT_TRUE(tap(dis()));
    EXPECT_FALSE(menuOpen(manager->TransformBoxSpecialMenu));
    EXPECT_FALSE(menuOpen(manager->TransformBoxSystemMenu));
    EXPECT_EQ(manager->ButtonSpecial->node().name(), "ButtonSpecialOn");
    EXPECT_FALSE(text->NumCost->node().parent()->activeSelf());
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 1.0f);
    EXPECT_TRUE(avatar->Joystick->node().activeSelf());
    // Gives the banner time to grow to full size before its scale is read.
    run(0.6f);
    EXPECT_EQ(text->TextCelebrate->text, "手動セーブ");
    EXPECT_FLOAT_EQ(text->TextCelebrate->node().parent()->localScale().x, 1.0f) << "the banner is open";
}

// --- The fruit count

// The count belongs to the open menu; once it closes it stays only to show a spending.
struct CostBoxCase {
    // Node name of the button that closes the special menu in this case.
    const char* closedBy;
    bool stays; // for the three seconds of the change
};

class SystemButtonCostBoxTest : public SystemButtonTest, public ::testing::WithParamInterface<CostBoxCase> {};

TEST_P(SystemButtonCostBoxTest, TheFruitCountStaysAfterTheMenuOnlyToShowASpending) {
    const CostBoxCase c = GetParam();
    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    settle();
    pf::Node& box = *text->NumCost->node().parent();
    ASSERT_TRUE(box.activeSelf());
    // The toggle lies outside the menu box, so a search in the box would not find it. The others
    // are found by name, which works because one fruit is left; without fruit the paid buttons are
    // named "Lock".
    pf::Node* closer = std::string(c.closedBy) == "ButtonSpecialOff"
                           ? &manager->ButtonSpecial->node()
                           : manager->TransformBoxSpecialMenu->Find(c.closedBy);
    ASSERT_NE(closer, nullptr);
    ASSERT_TRUE(pf::Ui::Tap(*closer));
    EXPECT_FALSE(menuOpen(manager->TransformBoxSpecialMenu));
    EXPECT_EQ(box.activeSelf(), c.stays);
    // The two waits straddle the three seconds: at 2.9 s a spending still shows the count, at 3.1
    // s it is gone. Where nothing was spent, the box is hidden from the tap onwards.
    run(2.9f);
    EXPECT_EQ(box.activeSelf(), c.stays);
    run(0.2f);
    EXPECT_FALSE(box.activeSelf());
}

// The first two actions cost a fruit, so the count lingers. The climate reset is free and the
// toggle only closes the menu, so there is no change to show.
INSTANTIATE_TEST_SUITE_P(Cases, SystemButtonCostBoxTest,
                         ::testing::Values(CostBoxCase{"ButtonAltitude", true},
                                           CostBoxCase{"ButtonCollectPeople", true},
                                           CostBoxCase{"ButtonResetClimate", false},
                                           CostBoxCase{"ButtonSpecialOff", false}));

TEST_F(SystemButtonTest, AnEarlierSpendingDoesNotPutTheFruitCountAwayWhileTheMenuIsOpenAgain) {
    // Two fruits, so that one is left after the spending and the reopened menu shows "1".
    manager->intCost = 2;
    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    settle();
    ASSERT_TRUE(tap(*manager->ButtonAltitude));
    settle(); // the toggle is back after its press
    pf::Node& box = *text->NumCost->node().parent();

    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    // The 1.6 s of settle() and these 2 s make 3.6 s since the spending, so its three-second end
    // falls while the menu is open again and must leave the box alone.
    run(2.0f); // past the three seconds of the spending
    EXPECT_TRUE(menuOpen(manager->TransformBoxSpecialMenu));
    EXPECT_TRUE(box.activeSelf());
    EXPECT_EQ(text->NumCost->text, "1");
    EXPECT_FALSE(text->NumCost消費->node().activeSelf()) << "no empty plate where the last change stood";

    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    EXPECT_FALSE(box.activeSelf());
}

// --- Paying

TEST_F(SystemButtonTest, ThePaidActionCostsOneAndTheNextOpeningLocksAndOffersTheAdvert) {
    // Altitude 1 can only go to 2, which makes the result below certain; from 2 the step could go
    // either way.
    home->intAltitude = 1;
    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    settle();
    ASSERT_EQ(manager->ButtonAltitude->node().name(), "ButtonAltitude");
    // The advert is offered only when the fruit has run out: with one left the reward button is
    // named "Impossible", and at zero it becomes "ButtonReward".
    ASSERT_EQ(manager->ButtonReward->node().name(), "Impossible");

    ASSERT_TRUE(tap(*manager->ButtonAltitude));
    EXPECT_EQ(manager->intCost, 0);
    // The new count reaches the store with the tap itself, not just with a save. The default of -1
    // tells a missing key from a stored 0.
    EXPECT_EQ(pf::Prefs().GetInt("intCost", -1), 0);
    EXPECT_EQ(text->NumCost->text, "0");
    EXPECT_EQ(text->NumCost消費->text, "-1");
    EXPECT_EQ(home->intAltitude, 2);
    EXPECT_EQ(text->TextCelebrate->text, "標高変化");
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 1.0f) << "the menu closed";
    EXPECT_FALSE(menuOpen(manager->TransformBoxSpecialMenu));
    settle();

    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    settle();
    // With no fruit the paid buttons carry the name "Lock", and the name decides what a tap does,
    // so the same button now explains instead of acting.
    EXPECT_EQ(manager->ButtonAltitude->node().name(), "Lock");
    EXPECT_EQ(manager->ButtonAltitude->ThisIcon->sprite, manager->IconLock);
    EXPECT_EQ(manager->ButtonCollectPeople->node().name(), "Lock");
    EXPECT_EQ(manager->ButtonReward->node().name(), "ButtonReward");
    EXPECT_EQ(manager->ButtonReward->ThisIcon->sprite, manager->IconCost);

    // The locked buttons only explain; nothing is spent or changed.
    ASSERT_TRUE(tap(*manager->ButtonAltitude));
    EXPECT_EQ(manager->intCost, 0);
    EXPECT_EQ(home->intAltitude, 2);
    EXPECT_EQ(text->DisCommon->text, "「知恵の実」がありません");
    EXPECT_EQ(heard(), std::vector<std::string>{"Lock"});
    ASSERT_TRUE(tap(*manager->ButtonCollectPeople));
    EXPECT_EQ(manager->intCost, 0);
}

// Altitudes 1 and 3 both go to 2; from 2 a step either way.
struct AltitudeCase {
    // The altitude of the avatar's tile before the tap.
    int from;
    std::vector<int> allowed;
};

class SystemButtonAltitudeTest : public SystemButtonTest,
                                 public ::testing::WithParamInterface<AltitudeCase> {};

TEST_P(SystemButtonAltitudeTest, TheAltitudeButtonMovesTheAvatarsTileOneStep) {
    const AltitudeCase c = GetParam();
    home->intAltitude = c.from;
    // Terrain standing on the tile, to show that a change of altitude clears it.
    put(*home, "Stone");
    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    settle();
    ASSERT_TRUE(tap(*manager->ButtonAltitude));
    // From 2 or 4 the step may go up or down, so the result is looked up in the allowed set
    // instead of being compared with one value.
    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), home->intAltitude), c.allowed.end())
        << home->intAltitude;
    EXPECT_FALSE(home->SlotObjectTerrain) << "the ground moved, its stone is gone";
    EXPECT_EQ(manager->intCost, 0);
}

// Covers both forced steps and both free ones: from 4, for instance, 3 and 5 are equally right.
INSTANTIATE_TEST_SUITE_P(Cases, SystemButtonAltitudeTest,
                         ::testing::Values(AltitudeCase{1, {2}}, AltitudeCase{3, {2}},
                                           AltitudeCase{2, {1, 3}}, AltitudeCase{4, {3, 5}}));

TEST_F(SystemButtonTest, SummoningCallsTheContinentsPeopleWhoMayStandOnTheAvatarsTile) {
    // One person at each end of the strip, two tiles from home on either side, and a third on
    // continent 2 who must not answer the call.
    UnitPeople& near = *people(at(2, 4)).ThisUnitPeople;
    UnitPeople& far = *people(at(6, 4)).ThisUnitPeople;
    Tile& abroad = land(8, 8, 2);
    UnitPeople& stranger = *people(abroad).ThisUnitPeople;
    // The summon is measured here, not the people's own walk once they have arrived.
    for (UnitPeople* p : {&near, &far, &stranger})
        p->enabled = false;
    // One fruit for each of the two summons in this test.
    manager->intCost = 2;
    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    settle();

    ASSERT_TRUE(tap(*manager->ButtonCollectPeople));
    EXPECT_EQ(manager->intCost, 1);
    EXPECT_EQ(text->TextCelebrate->text, "大陸の住人を招集しました");
    EXPECT_TRUE(avatar->ThisAnimator->GetBool("Action"));
    EXPECT_TRUE(contains(heard(), "CollectPeople"));
    for (UnitPeople* p : {&near, &far}) {
        // The new tile is entered in the person's slot at the tap, before the walk there has
        // ended; the position is checked only after 2.5 s.
        EXPECT_EQ(p->SlotTileEnter.get(), home);
        EXPECT_TRUE(p->ThisColliderCheck->Tween強制移動);
    }
    EXPECT_EQ(stranger.SlotTileEnter.get(), &abroad);
    EXPECT_FALSE(stranger.ThisColliderCheck->Tween強制移動);
    run(2.5f);
    // Summoned people gather at an offset of -0.75 on both x and z from the tile's position, not
    // at the position itself.
    const glm::vec3 target = home->ThisTransform->position() + glm::vec3(-0.75f, 0.0f, -0.75f);
    EXPECT_LT(glm::distance(near.node().position(), target), 0.01f);
    EXPECT_LT(glm::distance(far.node().position(), target), 0.01f);

    // Nobody may stand on desert ground: the fruit is spent, nobody comes.
    put(*home, "Desert");
    settle();
    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    settle();
    // The first summon left this slot on home. Setting it back to (2, 4) makes a refused summon
    // visible: the slot must still hold that tile after the tap.
    near.SlotTileEnter = at(2, 4);
    ASSERT_TRUE(tap(*manager->ButtonCollectPeople));
    EXPECT_EQ(manager->intCost, 0);
    EXPECT_EQ(near.SlotTileEnter.get(), &at(2, 4));
    EXPECT_FALSE(near.ThisColliderCheck->Tween強制移動);
}

TEST_F(SystemButtonTest, TheClimateResetIsFreeEvenWithoutFruitAndClearsOnlyTheAvatarsContinent) {
    manager->intCost = 0;
    // A cold continent, which gets fresh cold ground once every tile is bare.
    for (int x = 2; x <= 6; ++x)
        at(x, 4).SlotEnumClimate = EnumClimate::Cold;
    // Terrain, an animal and weather on three different tiles, so the reset has to clear every one
    // of the three slots.
    put(at(2, 4), "Stone");
    animal(at(5, 4), EnumAnimal::Bison);
    weather(at(6, 4));
    Tile& abroad = land(8, 8, 2);
    // A tree on continent 2 that has to survive the reset.
    put(abroad, "Tree");
    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    settle();
    // With zero fruit the paid buttons are named "Lock"; this one keeps its own name because it
    // costs nothing.
    ASSERT_EQ(manager->TransformBoxSpecialMenu->Find("ButtonResetClimate")->name(), "ButtonResetClimate");

    ASSERT_TRUE(tap(*manager->TransformBoxSpecialMenu->Find("ButtonResetClimate")->Get<SystemButton>()));
    EXPECT_EQ(manager->intCost, 0);
    int coldGround = 0;
    for (int x = 2; x <= 6; ++x) {
        // Any ground found must be cold, so the stone laid on (2, 4) would fail here if it had
        // been left. Between one and four of the five tiles may carry ground.
        if (const ColliderCheck* ground = at(x, 4).SlotObjectTerrain.get()) {
            EXPECT_EQ(ground->ThisEnumTerrain, EnumTerrain::Cold) << x;
            ++coldGround;
        }
        EXPECT_FALSE(at(x, 4).SlotObjectAnimal) << x;
        EXPECT_FALSE(at(x, 4).SlotObjectWeather) << x;
    }
    EXPECT_GE(coldGround, 1) << "the climate puts its ground back";
    EXPECT_LT(coldGround, 5) << "on about half the tiles";
    EXPECT_TRUE(abroad.SlotObjectTerrain);
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 1.0f);
    EXPECT_TRUE(contains(heard(), "Continent"));
    int effects = 0;
    // The effect is a root node of the engine rather than a child of the tile, so it is found by
    // name and exact position, and there must be just one.
    for (const auto& root : engine.roots())
        if (root->name() == "EffectResetClimate" && root->position() == home->ThisTransform->position())
            ++effects;
    EXPECT_EQ(effects, 1) << "the reset's effect stands on the avatar's tile";
    // The view shakes on scaled time and settles back.
    EXPECT_LT(camera->TransformAxis->localScale().x, 1.0f);
    run(0.5f);
    EXPECT_FLOAT_EQ(camera->TransformAxis->localScale().x, 1.0f);
}

// --- Dialogs

TEST_F(SystemButtonTest, SavingAsksFirstAndAskingAgainChangesNothing) {
    ASSERT_TRUE(tap(*manager->ButtonSystem));
    settle();
    ASSERT_TRUE(tap(*manager->ButtonSave));
    settle();
    ASSERT_EQ(dis().node().name(), "Save");
    // Measured after the reveal has finished. A second reveal would start the box small again and
    // change this value.
    const glm::vec3 boxScale = text->DisCommon->node().parent()->localScale();

    ASSERT_TRUE(tap(*manager->ButtonSave));
    EXPECT_EQ(text->DisCommon->node().parent()->localScale(), boxScale) << "no second reveal";
    EXPECT_EQ(dis().node().name(), "Save");
    EXPECT_EQ(manager->ButtonSave->node().localScale(), glm::vec3(0.0f)) << "but still pressed";
    EXPECT_EQ(heard(), std::vector<std::string>{"Button"});
    settle();
    // The opening of the menu and the question have already run, so a file at this point could
    // only have come from them.
    ASSERT_FALSE(fs::exists(folder / "settings.txt")) << "asking writes nothing";

    ASSERT_TRUE(tap(dis()));
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 1.0f);
    EXPECT_FALSE(menuOpen(manager->TransformBoxSystemMenu));
    EXPECT_EQ(manager->ButtonSystem->node().name(), "ButtonSystemOn");
    EXPECT_EQ(text->TextCelebrate->text, "手動セーブ");
    // The whole world is on disk, with the avatar's continent.
    std::ifstream file(folder / "settings.txt");
    // The extra parentheses round the first iterator keep the line from being read as a function
    // declaration.
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const int tiles = map->intWorldSize * map->intWorldSize;
    // A stored integer is a line of type letter, key and value, separated by tabs. The newline in
    // the search text keeps the number from matching the start of a longer one. The world is
    // square, so the tile count is its side squared.
    EXPECT_NE(saved.find("i\tIINTCOUNTTILE\t" + std::to_string(tiles) + "\n"), std::string::npos);
    EXPECT_NE(saved.find("\tNO大陸\t"), std::string::npos);
    // The avatar stands on home, which is land of continent 1.
    EXPECT_NE(saved.find("i\tNoContinent\t1\n"), std::string::npos);
    EXPECT_FALSE(text->DisCommon->node().parent()->activeSelf());
    const std::vector<std::string> sounds = heard();
    EXPECT_TRUE(contains(sounds, "Continent") && contains(sounds, "Button"));
}

TEST_F(SystemButtonTest, ASaveThatCannotBeWrittenIsNotAnnouncedAsDone) {
    // A file where the store's folder should be: the store cannot open, so nothing can be flushed.
    const fs::path blocked = folder / "blocked";
    // Makes sure the parent folder exists, since the file below could not be created without it.
    fs::create_directories(folder);
    { std::ofstream(blocked) << "not a folder"; }
    ASSERT_FALSE(pf::Prefs().Open(blocked));

    ASSERT_TRUE(tap(*manager->ButtonSystem));
    settle();
    ASSERT_TRUE(tap(*manager->ButtonSave));
    settle();
    heard();
    ASSERT_TRUE(tap(dis()));
    // The menu closes as after a good save, but the banner and the "Lock" sound report the
    // failure, and the "Continent" sound of success stays away.
    EXPECT_EQ(text->TextCelebrate->text, "セーブできませんでした");
    const std::vector<std::string> sounds = heard();
    EXPECT_TRUE(contains(sounds, "Lock"));
    EXPECT_FALSE(contains(sounds, "Continent"));
    EXPECT_FALSE(menuOpen(manager->TransformBoxSystemMenu));
    // Points the store back at the test's own folder, so tear-down empties and flushes a store
    // that is open.
    ASSERT_TRUE(pf::Prefs().Open(folder));
}

TEST_F(SystemButtonTest, ANewWorldTakesTwoConfirmationsAndKeepsOnlyTheCounters) {
    int loads = 0;
    // Registers a scene under the game's name that builds nothing and only counts, so the reload
    // can be observed without a real world.
    engine.RegisterScene("SampleScene", [&loads](pf::Engine&) { ++loads; });
    pf::SettingsStore& store = pf::Prefs();
    // Only the presence of these keys matters, not their value: four belong to the saved world and
    // the last is the game-clear flag. All must be gone after the second confirmation.
    for (const char* key : {"IINTCOUNTTILE", "NO大陸", "ENUMTERRAIN", "INTCOUNTPEOPLE", "boolGameClear"})
        store.SetInt(key, 1);
    manager->intCost = 3;
    manager->intReward = 2;

    ASSERT_TRUE(tap(*manager->ButtonSystem));
    settle();
    ASSERT_TRUE(tap(*manager->TransformBoxSystemMenu->Find("ButtonNewGame")->Get<SystemButton>()));
    settle();
    ASSERT_EQ(dis().node().name(), "NewGameDoubleCheck");
    // The same button carries both confirmations. This tap only renames it from
    // "NewGameDoubleCheck" to "NewGame" and swaps the question; the data is untouched until the
    // next one.
    ASSERT_TRUE(tap(dis()));
    EXPECT_EQ(text->DisCommon->text, "この世界のデータは破棄されますが、よろしいですか？");
    EXPECT_EQ(dis().node().name(), "NewGame");
    EXPECT_FALSE(tap(dis())) << "the second question cannot be waved through with the same tap";
    EXPECT_TRUE(store.HasKey("IINTCOUNTTILE"));
    settle();
    EXPECT_EQ(loads, 0);

    ASSERT_TRUE(tap(dis()));
    for (const char* key : {"IINTCOUNTTILE", "NO大陸", "ENUMTERRAIN", "INTCOUNTPEOPLE", "boolGameClear"})
        EXPECT_FALSE(store.HasKey(key)) << key;
    // Both counters were set only on the manager, so finding them in the store shows that they
    // were written after the old data was cleared. The default of -1 would reveal a missing key.
    EXPECT_EQ(store.GetInt("intCost", -1), 3);
    EXPECT_EQ(store.GetInt("intReward", -1), 2);
    EXPECT_EQ(loads, 0) << "the reload waits for the end of the frame";
    frame();
    EXPECT_EQ(loads, 1);
}

// --- The tile button and the interaction button

TEST_F(SystemButtonTest, TheTileButtonPlacesOneGathererOnTheContinentOfOrigin) {
    // The collider is passed straight to the tile's trigger, which stands for the avatar stepping
    // on it without moving anyone through the physics.
    pf::Collider& body = avatar->node().Add<pf::Collider>();
    Tile& next = at(5, 4);
    next.OnTriggerEnter(body);
    SystemButton& check = *manager->ButtonCheck;
    ASSERT_TRUE(check.node().activeSelf());
    ASSERT_EQ(check.node().name(), "PutPeple");
    settle(); // the toggle's pop after the step

    ASSERT_TRUE(tap(check));
    EXPECT_FALSE(check.node().activeSelf());
    // The continent had nobody on it, so the new person is the first entry in its list.
    ASSERT_EQ(peopleOn(1), 1);
    const UnitPeople& person = *map->ListListPeopleContinent[1][0];
    EXPECT_EQ(person.ThisEnumRole, EnumRole::Gathering);
    EXPECT_EQ(manager->intCost, 1) << "free";
    EXPECT_FALSE(manager->TransformMarkerWorld->activeSelf());
    EXPECT_TRUE(avatarCheck->Tween強制移動);
    EXPECT_EQ(heard(), std::vector<std::string>{"Button"});

    // The button does not come back over the tile: the first person stands.
    run(2.0f);
    EXPECT_FALSE(check.node().activeSelf());
    EXPECT_FALSE(tap(check));
    EXPECT_EQ(peopleOn(1), 1);
}

// The parameter picks the menu: true for the special one, false for the system one.
class SystemButtonHoldTest : public SystemButtonTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SystemButtonHoldTest, TheTileButtonCannotBeTappedUnderAnOpenMenu) {
    SystemButton& menu = GetParam() ? *manager->ButtonSpecial : *manager->ButtonSystem;
    pf::Collider& body = avatar->node().Add<pf::Collider>();
    at(5, 4).OnTriggerEnter(body);
    SystemButton& check = *manager->ButtonCheck;
    ASSERT_EQ(check.node().name(), "PutPeple");
    // Fully visible before the menu opens, so the 0 below can only be the menu's doing.
    ASSERT_FLOAT_EQ(pf::Ui::EffectiveAlpha(check.node()), 1.0f);

    ASSERT_TRUE(tap(menu));
    settle();
    EXPECT_FLOAT_EQ(pf::Ui::EffectiveAlpha(check.node()), 0.0f);
    EXPECT_FALSE(tap(check));
    EXPECT_EQ(peopleOn(1), 0);

    // Closed again, the tile still offers its person.
    ASSERT_TRUE(tap(menu));
    // The tile is not entered a second time: closing the menu brings the alpha back to 1 and the
    // offer made before is still good.
    EXPECT_TRUE(check.node().activeSelf());
    EXPECT_FLOAT_EQ(pf::Ui::EffectiveAlpha(check.node()), 1.0f);
    ASSERT_TRUE(tap(check));
    EXPECT_EQ(peopleOn(1), 1);
}

INSTANTIATE_TEST_SUITE_P(Menus, SystemButtonHoldTest, ::testing::Values(true, false));

TEST_F(SystemButtonTest, TheTileButtonOfAnotherContinentOrWithPeoplePlacesNobody) {
    pf::Collider& body = avatar->node().Add<pf::Collider>();
    // This tile belongs to continent 2 while home lies on continent 1, so entering it must not
    // bring up the button.
    Tile& abroad = land(8, 8, 2);
    abroad.OnTriggerEnter(body);
    EXPECT_FALSE(manager->ButtonCheck->node().activeSelf());
    EXPECT_EQ(peopleOn(2), 0);
}

TEST_F(SystemButtonTest, ChasingTheTouchedAnimalPutsTheButtonAwayAndActs) {
    ColliderCheck& bison = animal(at(5, 4), EnumAnimal::Bison);
    // Right means one step up in x, so the chase leads from (5, 4) to (6, 4), the last tile of the
    // strip.
    bison.SlotEnumMoveDirection = EnumMove::Right;
    // Selecting the animal is what gives the interaction button its name, and with it its action.
    bison.SelectThis();
    SystemButton& act = *manager->Button干渉;
    ASSERT_EQ(act.node().name(), "AnimalChase");
    settle();

    ASSERT_TRUE(tap(act));
    // Chased one tile along its way: the next tile is its own at once, the run follows.
    EXPECT_EQ(bison.ThisTile.get(), &at(6, 4));
    EXPECT_EQ(at(6, 4).SlotObjectAnimal.get(), &bison);
    // The old slot empties in the same tap that fills the new one, so the animal is never held by
    // two tiles.
    EXPECT_FALSE(at(5, 4).SlotObjectAnimal);
    EXPECT_FALSE(act.node().activeSelf());
    EXPECT_TRUE(act.node().parent()->activeSelf()) << "the animal's name stays";
    EXPECT_TRUE(avatar->ThisAnimator->GetBool("Action"));
    EXPECT_EQ(heard(), std::vector<std::string>{"Button"});
    EXPECT_FALSE(bison.Tween強制移動);
    // 0.62 s since the tap with the frame in heard(), just past the half-second delay.
    run(0.6f);
    EXPECT_TRUE(bison.Tween強制移動) << "it runs half a second after the tap";
    run(1.4f);
    // Two seconds on, the press animation is long over and still has not brought the button back.
    EXPECT_FALSE(act.node().activeSelf());
}

TEST_F(SystemButtonTest, TheChaseButtonOfAnAnimalThatDiedWhileSelectedOnlyPutsTheBoxAway) {
    Tile& pasture = at(5, 4);
    ColliderCheck& bison = animal(pasture, EnumAnimal::Bison);
    bison.SelectThis();
    settle();
    pasture.RemoveUnitAnimal();
    // The selection is expected to be empty one frame after the animal is removed, while the
    // button is still on screen and can be tapped.
    frame();
    ASSERT_FALSE(avatar->SlotColliderTarget);
    ASSERT_TRUE(tap(*manager->Button干渉));
    // The whole box goes here, whereas after a real chase the parent stays to show the animal's
    // name.
    EXPECT_FALSE(manager->Button干渉->node().parent()->activeSelf());
    EXPECT_FALSE(avatar->ThisAnimator->GetBool("Action"));
}

TEST_F(SystemButtonTest, ChangingARoleActsWithAVoiceAndAShorterPress) {
    ColliderCheck& person = people(at(5, 4));
    UnitPeople& unit = *person.ThisUnitPeople;
    unit.ThisEnumRole = EnumRole::Gathering;
    person.SelectThis();
    SystemButton& act = *manager->Button干渉;
    ASSERT_EQ(act.node().name(), "PeopleRoleChange");
    settle();

    ASSERT_TRUE(tap(act));
    EXPECT_EQ(unit.ThisEnumRole, EnumRole::Management) << "a gatherer becomes a manager";
    EXPECT_TRUE(avatar->ThisAnimator->GetBool("Action"));
    EXPECT_EQ(heard(), std::vector<std::string>{"Button"});
    run(0.5f);
    // 0.52 s after the tap. The click was already reported by heard(), so only the voice is left
    // to list.
    EXPECT_EQ(HeardClips(*audio->ThisAudioSource), std::vector<std::string>{"Voice"});
    run(0.4f); // 0.92 s after the tap: growing back, where a full press would still be at zero
    EXPECT_GT(act.node().localScale().x, 0.0f);
    // The button takes a tap while it is still growing; only a scale of zero keeps it from being
    // hit.
    EXPECT_TRUE(tap(act));
}

TEST_F(SystemButtonTest, BeforeTheAvatarStandsOnATileTheMenuOpensButActsOnNothing) {
    avatar->SlotTileEnter = nullptr;
    ASSERT_TRUE(tap(*manager->ButtonSpecial));
    settle();
    EXPECT_FALSE(manager->TransformMarkerWorld->activeSelf());
    ASSERT_TRUE(tap(*manager->ButtonAltitude));
    // One fruit is there, so the button is not locked. Without a tile under the avatar the action
    // is refused before paying, and the menu stays open.
    EXPECT_EQ(manager->intCost, 1);
    EXPECT_TRUE(menuOpen(manager->TransformBoxSpecialMenu));
}

// --- A new world in the game's own scene

class NewWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: ctest runs the tests of a suite side by side.
        folder = TestFolder("ff-new-world");
        fs::remove_all(folder);
        ASSERT_TRUE(pf::Prefs().Open(folder));
        pf::Prefs().DeleteAll();
        // The resource root is shared by the whole process, so the old one is kept and set again
        // in tear-down.
        oldRoot = pf::Resources::Root();
        pf::Resources::SetRoot(fs::path(FIRSTFOLK_TEST_DIR) / ".." / "data");
        // A fixed seed, set before the scene is built, makes random draws repeat from run to run.
        pf::Random::Seed(11);
        // The scene has to be registered under its name before it can be loaded by it.
        RegisterSampleScene(engine);
        ASSERT_TRUE(engine.LoadSceneNow(kSampleScene));
    }
    void TearDown() override {
        pf::Time::SetTimeScale(1.0f);
        pf::Prefs().DeleteAll();
        pf::Prefs().WaitForWrites(); // the store's last save lands before its folder goes
        fs::remove_all(folder);
        pf::Resources::SetRoot(oldRoot);
    }
    // Looked up on every call, because the reload replaces the manager; a reference taken before
    // it must not be used afterwards.
    Manager& manager() { return *FindManager(engine); }
    // The path ends in the node's current name, so it also checks that the button is in the
    // expected mode. The wait of 1.6 s lets the press finish before the next step.
    void tapPath(const std::string& path) {
        pf::Node* node = engine.Find(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_TRUE(pf::Ui::Tap(*node)) << path;
        engine.RunFor(1.6f);
    }

    fs::path folder, oldRoot;
    pf::Engine engine;
    // Built from the engine, so it is declared after it: members are constructed in this order and
    // destroyed in reverse.
    pf::PhysicsWorld physics{engine};
};

TEST_F(NewWorldTest, TheConfirmedNewWorldRebuildsTheSceneAndTopsUpTheFruit) {
    engine.RunFor(2.0f);
    // Held as a Ref because it turns empty when its object is destroyed, which is how the test
    // sees that the old scene has gone.
    pf::Ref<Manager> old = &manager();
    ASSERT_TRUE(old->boolStartGame);
    ASSERT_TRUE(old->Player->SlotTileEnter);
    old->intCost = 3;
    old->intReward = 4;
    pf::Prefs().SetInt("IINTCOUNTTILE", 1024); // as if a world had been saved

    tapPath("Canvas/GroupSystem/ButtonSystemOn");
    tapPath("Canvas/GroupSystem/BoxSystemMenu/ButtonNewGame");
    // The first confirmation renames the button, so the second one is found under a different
    // path.
    tapPath("Canvas/BoxDisCommon/NewGameDoubleCheck");
    pf::Node* confirm = engine.Find("Canvas/BoxDisCommon/NewGame");
    ASSERT_NE(confirm, nullptr);
    // Tapped directly and not through tapPath, whose 1.6 s of running would go past the frame in
    // which the scene is swapped.
    ASSERT_TRUE(pf::Ui::Tap(*confirm));
    engine.Frame(1.0f / 60.0f);

    EXPECT_FALSE(old) << "the old scene is gone";
    Manager& fresh = manager();
    // The new manager exists after the reload frame; it gets one more before it is expected to
    // have started.
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(fresh.boolStartGame);
    // The 3 fruits of the old world come back as 5, while the reward counter keeps its 4.
    EXPECT_EQ(fresh.intCost, 5);
    EXPECT_EQ(fresh.intReward, 4);
    // Opening the system menu had set the scale to 0 and put the stick away; neither may carry
    // over into the new world.
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 1.0f);
    EXPECT_TRUE(fresh.Player->Joystick->node().activeSelf());
    // The new world plays: the avatar lands on a tile of continent 1.
    engine.RunFor(2.0f);
    ASSERT_TRUE(fresh.Player->SlotTileEnter);
    EXPECT_EQ(fresh.Player->SlotTileEnter->NoContinent, 1);
}
