/*
 * Drives the game's text boxes through a shared screen fixture and checks what they show and when.
 * A test calls a SystemText method, advances the engine with run(), and reads labels, node scales,
 * sounds and stored values. Times are probed just before and just after the moment something
 * should happen, and run() calls add up within a test. Several tests set the time scale to zero to
 * tell apart what runs on game time and what runs on unscaled time.
 */
#include "ScreenFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/ControlVillage.h"
#include "units/UnitPeople.h"

#include <gtest/gtest.h>

#include <limits>

#include <optional>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using SystemTextTest = ScreenFixture;

// One way of popping a box: the method to call and the scale it must start from, zero only on the
// axes that grow.
struct PopCase {
    const char* name;
    void (SystemText::*pop)(pf::Node&, float);
    glm::vec3 start;
};

class SystemTextPopTest : public ScreenFixture, public ::testing::WithParamInterface<PopCase> {};

TEST_P(SystemTextPopTest, GrowsFromNothingAfterItsDelayOnUnscaledTime) {
    pf::Node& node = boxOf(*text->TextCelebrate);
    // Hidden first, so that finding it active afterwards proves the pop itself switched it on.
    node.SetActive(false);
    (text->*GetParam().pop)(node, 1.0f);
    EXPECT_TRUE(node.activeSelf());
    EXPECT_EQ(node.localScale(), GetParam().start);
    // A menu holds the game still; the pop goes on regardless.
    pf::Time::SetTimeScale(0.0f);
    // Still inside the 1 s delay; the next run reaches 1.6 s, by which time the growth must be
    // finished.
    run(0.9f);
    EXPECT_EQ(node.localScale(), GetParam().start);
    run(0.7f);
    EXPECT_EQ(node.localScale(), glm::vec3(1.0f));
}

INSTANTIATE_TEST_SUITE_P(Family, SystemTextPopTest,
                         ::testing::Values(PopCase{"X", &SystemText::DOScaleX, {0, 1, 1}},
                                           PopCase{"Y", &SystemText::DOScaleY, {1, 0, 1}},
                                           PopCase{"All", &SystemText::DOScale, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemTextTest, SetTextNameRevealsOneLetterEveryTenthOfASecondAfterHalfASecond) {
    pf::Label& label = *text->TextNameObject;
    label.SetCharacterAlpha(0, 1.0f); // letters of an earlier reveal must not survive
    text->SetTextName("発祥の大陸", label);
    EXPECT_EQ(label.text, "発祥の大陸");
    EXPECT_TRUE(boxOf(label).activeSelf());
    EXPECT_EQ(boxOf(label).localScale().x, 0.0f);
    // One frame lies well within the half second wait, so even the letter made opaque above must
    // be hidden again.
    engine.Frame(kFrame);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(label.characterAlpha(i), 0.0f) << i;

    // The last letter, index 4, is fully there at 0.5 + 0.1 × 4 + 1 = 1.9 s and not before.
    run(1.85f);
    EXPECT_EQ(label.characterAlpha(0), 1.0f);
    // Letter 4 begins at 0.5 + 0.1 × 4 = 0.9 s and takes 1 s, so at about 1.87 s it is still
    // partly faded.
    EXPECT_GT(label.characterAlpha(4), 0.0f);
    EXPECT_LT(label.characterAlpha(4), 1.0f);
    run(0.1f);
    EXPECT_EQ(label.characterAlpha(4), 1.0f);
    EXPECT_EQ(boxOf(label).localScale().x, 1.0f);
}

TEST_F(SystemTextTest, LettersWaitWhileTheGameIsHeldStill) {
    pf::Label& label = *text->TextNameObject;
    text->SetTextName("天候", label);
    pf::Time::SetTimeScale(0.0f);
    // Two letters would need only 0.5 + 0.1 + 1 = 1.6 s, so 3 s would show them if they ran on
    // unscaled time.
    run(3.0f);
    EXPECT_EQ(label.characterAlpha(0), 0.0f);
    // The box itself pops on unscaled time.
    EXPECT_EQ(boxOf(label).localScale().x, 1.0f);
}

TEST_F(SystemTextTest, NoNameStillRevealsAnEmptyBox) {
    pf::Label& label = *text->TextNameObject;
    label.text = "前の名前";
    text->SetTextName(std::nullopt, label);
    EXPECT_EQ(label.text, "");
    EXPECT_TRUE(boxOf(label).activeSelf());
}

TEST_F(SystemTextTest, BannerClosesAfterSixSecondsWithItsSound) {
    pf::Node& box = boxOf(*text->TextCelebrate);
    text->SetCelebrate("手動セーブ");
    EXPECT_TRUE(box.activeSelf());
    EXPECT_EQ(text->TextCelebrate->text, "手動セーブ");
    // Nothing has played yet, so opening the banner is silent on this source; the closing sound
    // comes between 5.95 and 6.05 s.
    run(5.95f);
    EXPECT_EQ(audio->ThisAudioSource->playCount(), 0);
    EXPECT_EQ(box.localScale().x, 1.0f);
    run(0.1f);
    ASSERT_EQ(audio->ThisAudioSource->playCount(), 1);
    EXPECT_EQ(audio->ThisAudioSource->queued().back().clip, audio->ClipLookDirection);
    run(0.25f);
    EXPECT_FALSE(box.activeSelf());
}

// A closing is timed from its own call and is not cancelled by a later banner. Here the second
// banner is only 3.3 s old when the first one's closing, due at 6 s, hides the box they share; the
// text stays the later one's.
TEST_F(SystemTextTest, AnEarlierBannerClosesALaterOneStartedWithinItsTime) {
    pf::Node& box = boxOf(*text->TextCelebrate);
    text->SetCelebrate("標高変化");
    run(3.0f);
    text->SetCelebrate("大陸の住人を招集しました");
    run(3.3f); // the first banner's closing has completed
    EXPECT_FALSE(box.activeSelf());
    EXPECT_EQ(text->TextCelebrate->text, "大陸の住人を招集しました");
}

// The kind passed to SetDis becomes the button node's name, and Nothing hides the button. The
// second call uses a different text because an unchanged one is ignored.
TEST_F(SystemTextTest, SetDisArmsTheConfirmButtonAfterTheKind) {
    pf::Node& box = boxOf(*text->DisCommon);
    pf::Node& button = text->ButtonDis->node();
    text->SetDis("セーブしますか？", *text->DisCommon, 0.0f, EnumButton::Save);
    EXPECT_TRUE(box.activeSelf());
    EXPECT_EQ(button.name(), "Save");
    EXPECT_TRUE(button.activeSelf());

    text->SetDis("「知恵の実」がありません", *text->DisCommon, 0.0f, EnumButton::Nothing);
    EXPECT_FALSE(button.activeSelf());
    EXPECT_EQ(text->DisCommon->text, "「知恵の実」がありません");
}

TEST_F(SystemTextTest, SetDisWithTheSameTextChangesNothing) {
    pf::Node& box = boxOf(*text->DisCommon);
    pf::Node& button = text->ButtonDis->node();
    text->SetDis("セーブしますか？", *text->DisCommon, 0.0f, EnumButton::Save);
    // The pop has to finish first: a restarted pop would then show as a scale of 0 instead of 1.
    run(0.6f);
    ASSERT_EQ(box.localScale().x, 1.0f);
    // The kind is ignored along with the text, so a caller cannot change the button alone by
    // repeating the message.
    text->SetDis("セーブしますか？", *text->DisCommon, 0.0f, EnumButton::Nothing);
    EXPECT_EQ(box.localScale().x, 1.0f);
    EXPECT_EQ(button.name(), "Save");
    EXPECT_TRUE(button.activeSelf());
}

// A missing text closes the box before the kind is applied, so NewGame never reaches the button.
TEST_F(SystemTextTest, SetDisWithNoTextHidesTheBoxButKeepsTheButtonsName) {
    text->SetDis("セーブしますか？", *text->DisCommon, 0.0f, EnumButton::Save);
    text->SetDis(std::nullopt, *text->DisCommon, 0.0f, EnumButton::NewGame);
    EXPECT_FALSE(boxOf(*text->DisCommon).activeSelf());
    EXPECT_EQ(text->ButtonDis->node().name(), "Save");
}

// Only a message on DisCommon touches the confirm button. On another label the kind has no effect,
// and the button keeps the hidden "Nothing" state it has at the start.
TEST_F(SystemTextTest, SetDisOnAnotherLabelLeavesTheConfirmButtonAlone) {
    pf::Node& button = text->ButtonDis->node();
    text->SetDis("住人を\n移住させましょう", *text->TextVillageText, 4.0f, EnumButton::Save);
    EXPECT_TRUE(boxOf(*text->TextVillageText).activeSelf());
    EXPECT_EQ(button.name(), "Nothing");
    EXPECT_FALSE(button.activeSelf());
    // The village note pops 4 s later.
    run(3.9f);
    EXPECT_EQ(boxOf(*text->TextVillageText).localScale().x, 0.0f);
    run(0.7f);
    EXPECT_EQ(boxOf(*text->TextVillageText).localScale().x, 1.0f);
}

// A cost change and what must follow from it. A gain gets a plus sign and blue, a loss its minus
// sign and red; zero has no sign but is red like a loss.
struct CostCase {
    int start;
    int change;
    int result;
    const char* shown;
    glm::vec4 color;
};

class ChangeCostTest : public ScreenFixture, public ::testing::WithParamInterface<CostCase> {};

TEST_P(ChangeCostTest, ShowsTheSignedChangeAndStoresTheAmount) {
    const CostCase& c = GetParam();
    manager->intCost = c.start;
    text->NumCost消費->node().SetActive(false);
    text->ChangeCost(c.change);
    EXPECT_EQ(manager->intCost, c.result);
    EXPECT_EQ(text->NumCost->text, std::to_string(c.result));
    EXPECT_EQ(text->NumCost消費->text, c.shown);
    EXPECT_EQ(text->NumCost消費->color, c.color);
    EXPECT_TRUE(text->NumCost消費->node().activeSelf());
    // The fallback of -99 is no case's result, so a match proves that the amount was really stored
    // under this key.
    EXPECT_EQ(pf::Prefs().GetInt("intCost", -99), c.result);
}

// With kMost - 2 and a change of 5 the count stops at kMost after 2, yet the label still shows the
// full "+5" asked for.
constexpr int kMost = std::numeric_limits<int>::max();
constexpr int kLeast = std::numeric_limits<int>::min();

// At the ends of an int the count saturates rather than wrap.
INSTANTIATE_TEST_SUITE_P(Signs, ChangeCostTest,
                         ::testing::Values(CostCase{1, 1, 2, "+1", {0, 0, 1, 1}},
                                           CostCase{1, 5, 6, "+5", {0, 0, 1, 1}},
                                           CostCase{1, -1, 0, "-1", {1, 0, 0, 1}},
                                           CostCase{1, 0, 1, "0", {1, 0, 0, 1}},
                                           CostCase{kMost, 5, kMost, "+5", {0, 0, 1, 1}},
                                           CostCase{kMost - 2, 5, kMost, "+5", {0, 0, 1, 1}},
                                           CostCase{kLeast, -1, kLeast, "-1", {1, 0, 0, 1}}));

TEST_F(SystemTextTest, TheCostBoxGoesThreeSecondsAfterEveryChangeEvenWhileHeldStill) {
    pf::Node& box = boxOf(*text->NumCost);
    // Switched on by hand so that its disappearance between 2.9 and 3.1 s can be seen.
    box.SetActive(true);
    manager->intCost = 0;
    pf::Time::SetTimeScale(0.0f);
    text->ChangeCost(-1); // no lower bound
    EXPECT_EQ(manager->intCost, -1);
    run(2.9f);
    EXPECT_TRUE(box.activeSelf());
    run(0.2f);
    EXPECT_FALSE(box.activeSelf());
}

struct ContinentCase {
    int number;
    EnumClimate climate;
    const char* name;
};

class SetTextContinentTest : public ScreenFixture, public ::testing::WithParamInterface<ContinentCase> {};

TEST_P(SetTextContinentTest, NamesTheContinentAndCountsInSmallerType) {
    const ContinentCase& c = GetParam();
    // The counter shows one less than this number as the total, so 6 gives "/5".
    map->int大陸数 = 6;
    Tile& tile = engine.CreateNode("Tile", systems.get()).Add<Tile>();
    tile.NoContinent = c.number;
    tile.SlotEnumClimate = c.climate;
    text->SetTextContinent(tile);
    EXPECT_EQ(text->TextNameContinent->text, c.name);
    EXPECT_TRUE(boxOf(*text->TextNameContinent).activeSelf());
    pf::Label& counter = *text->NumContinent;
    EXPECT_EQ(counter.text, std::to_string(c.number) + "/<size=75%>5</size>");
    // The size tag splits the text into two runs: number and slash at full size, then the total at
    // three quarters.
    ASSERT_EQ(counter.VisibleRuns().size(), 2u);
    EXPECT_FLOAT_EQ(counter.VisibleRuns()[1].size, counter.fontSize * 0.75f);
    EXPECT_EQ(counter.color, glm::vec4(0, 0, 0, 0));
    // The counter fades in after 1 s on unscaled time and ends opaque black.
    pf::Time::SetTimeScale(0.0f);
    // Just short of the 1 s delay the counter is still transparent; at 1.55 s in all the fade must
    // be complete.
    run(0.95f);
    EXPECT_EQ(counter.color.a, 0.0f);
    run(0.6f);
    EXPECT_EQ(counter.color, glm::vec4(0, 0, 0, 1));
}

// Continent 1 has a fixed name whatever its climate; the others are named after theirs, and
// Prairie yields an empty name here.
INSTANTIATE_TEST_SUITE_P(Names, SetTextContinentTest,
                         ::testing::Values(ContinentCase{1, EnumClimate::Desert, "発祥の大陸"},
                                           ContinentCase{1, EnumClimate::Cold, "発祥の大陸"},
                                           ContinentCase{2, EnumClimate::Desert, "乾いた大陸"},
                                           ContinentCase{3, EnumClimate::Cold, "寒い大陸"},
                                           ContinentCase{4, EnumClimate::Prairie, ""}));

class AdviceTest : public ScreenFixture {
protected:
    // Builds a village on continent 2. Its continent is reached through the collider check and
    // that check's tile, so both links must be set. Three lists are made so that index 2 exists.
    ControlVillage& village(float growth) {
        map->ListListPeopleContinent.assign(3, {});
        pf::Node& node = engine.CreateNode("Village", systems.get());
        Tile& tile = node.Add<Tile>();
        tile.NoContinent = 2;
        ColliderCheck& check = node.Add<ColliderCheck>();
        check.ThisTile = &tile;
        ControlVillage& v = node.Add<ControlVillage>();
        v.float成長値 = growth;
        v.ThisColliderCheck = &check;
        return v;
    }
    // Call village() first: it creates the list used here, and calling it afterwards would empty
    // the list again.
    void addPerson() {
        UnitPeople& person = engine.CreateNode("People", systems.get()).Add<UnitPeople>();
        map->ListListPeopleContinent[2].push_back(&person);
    }
};

// Low growth and a waiting person would each call for other advice, so this proves the order of
// the checks.
TEST_F(AdviceTest, AClearedWorldWinsOverEveryOtherAdvice) {
    ControlVillage& v = village(0.5f);
    addPerson();
    map->boolGameClear = true;
    EXPECT_EQ(text->CheckAdviceVillageText(v), "この世界を\nクリアしました！");
}

// 1.99 is just under the limit of 2, and the person present shows that repairs come before
// migration.
TEST_F(AdviceTest, AWornVillageAsksForRepairs) {
    ControlVillage& v = village(1.99f);
    addPerson();
    EXPECT_EQ(text->CheckAdviceVillageText(v), "材料を持ち帰り\n拠点を補修しましょう");
}

TEST_F(AdviceTest, AtGrowthTwoPeopleOnTheContinentAreToMigrate) {
    ControlVillage& v = village(2.0f);
    // With nobody to move there is no advice at all, which is a missing value and not an empty
    // string.
    EXPECT_EQ(text->CheckAdviceVillageText(v), std::nullopt);
    addPerson();
    EXPECT_EQ(text->CheckAdviceVillageText(v), "住人を\n移住させましょう");
}

} // namespace
