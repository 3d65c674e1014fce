/*
 * Follows a village's growth through its effects: a change is capped at 2, removes the village
 * below 0, gives a level and updates the continent's flag. If the player stands on that continent,
 * the village box, messages and celebrations follow too. The fixture builds a small world with two
 * continents, marker colours and named clips, so results can be read from labels, images and
 * queued sounds. Data and labels change inside the call, whereas gauges, banners and destruction
 * need run() or Frame(). stand() picks the player's continent and has to come before the call
 * whose display is tested.
 */
#include "SmallWorld.h"

#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 50.0f;
// The settled and the lost colour differ from each other and from the gauges' white, so a check
// cannot pass on a colour left as it was.
constexpr glm::vec4 kDesert{0.9f, 0.7f, 0.3f, 1.0f};
constexpr glm::vec4 kForestSnow{0.3f, 0.5f, 0.4f, 1.0f};

} // namespace

// Continent 1 (the home village) and continent 2, the last one of the world.
class ControlVillageTest : public SmallWorld {
protected:
    // The base class goes first, because the map, text, effect and audio objects filled in below
    // come from it.
    void SetUp() override {
        SmallWorld::SetUp();
        home = land(2, 2, 1);
        land(3, 2, 1);
        last = land(6, 6, 2);
        map->ColorDesert = kDesert;
        map->ColorForestSnow = kForestSnow;
        text->TextCelebrate =
            engine.CreateNode("TextCelebrate", &engine.CreateNode("BoxCelebrate")).Add<pf::Label>();
        // The banner's shown state is that of its parent box. Hidden here, it turns up only
        // through a celebration.
        text->TextCelebrate->node().parent()->SetActive(false);
        text->IconClear->node().SetActive(false);
        effect->TransformEffectVillageUp = engine.CreateNode("EffectVillageUp", templates.get());
        // heard() reports clips by name, so each one needs a name of its own.
        audio->ClipVillageUp.name = "VillageUp";
        audio->ClipCelebrate.name = "Celebrate";
        audio->ClipFireworks.name = "Fireworks";
        audio->ClipGaugeVillage.name = "GaugeVillage";
        // The box as start-up leaves it: hidden, both gauges empty and white.
        manager->ResetVillageBox();
    }

    // Writes the growth directly instead of through Change成長値, so the value brings no flag,
    // message or level-up with it. A village put down at 2.0 still has whatever flag the continent
    // had before.
    ControlVillage& village(Tile& t, float growth) {
        ControlVillage& v = *put(t, "Village").ThisControlVillage;
        v.SetType(EnumVillage::Bonfire);
        v.float成長値 = growth;
        return v;
    }

    // The array is indexed by the continent's number itself: home is entry 1 and last is entry 2.
    int flag(int continent) const { return data->ArrayVillageFlag[static_cast<size_t>(continent)]; }
    pf::Image& gauge0() { return *manager->ImageGaugeVillage; }
    pf::Image& gauge1() { return *manager->ImageGaugeVillageLv1; }
    pf::Node& box() { return *gauge0().node().parent(); }
    const std::string& banner() const { return text->TextCelebrate->text; }
    bool bannerShown() const { return text->TextCelebrate->node().parent()->activeSelf(); }

    // Every sound asked for so far, by clip name, in order.
    std::vector<std::string> heard() {
        // New requests are added to sounds, so repeated calls build up one list for the whole
        // test.
        for (const pf::PlayRequest& r : audio->ThisAudioSource->TakeQueued())
            sounds.push_back(r.clip.name);
        return sounds;
    }
    // Counts from the start of the test, not since the previous call: one level-up before a check
    // and one after it give 2.
    int heardCount(const std::string& name) {
        const std::vector<std::string> all = heard();
        return static_cast<int>(std::count(all.begin(), all.end(), name));
    }
    // Nodes already marked for destruction are skipped, so an effect on its way out does not count
    // as present.
    int rootsNamed(const std::string& name) const {
        int n = 0;
        for (const auto& root : engine.roots())
            if (root->name() == name && !root->pendingDestroy()) ++n;
        return n;
    }

    pf::Ref<Tile> home, last;
    std::vector<std::string> sounds;
};

// --- Growth, levels and the continent's flag

struct GrowthCase {
    float start;
    float change;
    // 0 while never settled, 1 while settled, 2 once a settled village has fallen back or gone.
    int flagBefore;
    float growth;
    int flagAfter;
    const char* level;
    bool removed;
};

class ControlVillageGrowthTest : public ControlVillageTest,
                                 public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(ControlVillageGrowthTest, ClampsAtTwoSettlesAtTwoAndFallsBelowZero) {
    const GrowthCase c = GetParam();
    // Without the player on this continent the level label would not follow the change.
    stand(*home);
    ControlVillage& v = village(*home, c.start);
    const pf::Ref<pf::Node> model = v.ThisColliderCheck->ThisTransform;
    data->ArrayVillageFlag[1] = c.flagBefore;

    v.Change成長値(c.change);

    EXPECT_NEAR(v.float成長値, c.growth, 1e-5f);
    EXPECT_EQ(flag(1), c.flagAfter);
    EXPECT_EQ(manager->NumVillageLv->text, c.level);
    // A removed village leaves the data and its tile within the call, but its nodes wait for the
    // frame. That is why v is read before Frame() and the model is checked after it.
    EXPECT_EQ(data->ArrayVillage[1].get() == nullptr, c.removed);
    EXPECT_EQ(home->SlotObjectTerrain.get() == nullptr, c.removed);
    engine.Frame(kFrame);
    EXPECT_EQ(model.get() == nullptr, c.removed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlVillageGrowthTest,
    ::testing::Values(GrowthCase{1.9f, 0.25f, 0, 2.0f, 1, "Lv 2", false},   // clamped from 2.15: settled
                      GrowthCase{2.0f, 0.25f, 1, 2.0f, 1, "Lv 2", false},   // stays settled
                      GrowthCase{2.0f, -0.25f, 1, 1.75f, 2, "Lv 1", false}, // settled and lost
                      GrowthCase{1.75f, 0.25f, 2, 2.0f, 1, "Lv 2", false},  // settled again
                      GrowthCase{1.5f, -0.25f, 2, 1.25f, 2, "Lv 1", false}, // a lost flag stays lost
                      GrowthCase{0.75f, 0.25f, 0, 1.0f, 0, "Lv 1", false},  // exactly level 1
                      GrowthCase{1.25f, -0.25f, 0, 1.0f, 0, "Lv 1", false},
                      GrowthCase{1.0f, -0.25f, 0, 0.75f, 0, "Lv 0", false},
                      GrowthCase{0.1f, -0.1f, 0, 0.0f, 0, "Lv 0", false},   // exactly 0 stands
                      GrowthCase{0.2f, -0.25f, 0, 0.0f, 0, "Lv 0", true},   // below 0: gone, stored as 0
                      GrowthCase{0.2f, -0.25f, 1, 0.0f, 2, "Lv 0", true})); // a settled one lost

// A departure (growth kept on its hundredths): summed as plain floats, these
// runs end at -7e-8 (removed) and 1.99999988 (not settled, though shown as 2.00).
TEST_F(ControlVillageTest, GrowthStaysExactlyOnItsStepsOverLongRunsOfChanges) {
    stand(*home);
    ControlVillage& v = village(*home, 1.0f);
    // Ten hits of 10 hundredths take 100 down to exactly 0. The comparison is exact because a sum
    // even slightly below 0 would remove the village.
    for (int hit = 0; hit < 10; ++hit)
        v.Change成長値(-0.1f);
    EXPECT_EQ(v.float成長値, 0.0f);
    EXPECT_EQ(data->ArrayVillage[1].get(), &v) << "growth exactly 0 stands";
    EXPECT_EQ(manager->NumVillageLv->text, "Lv 0");

    v.float成長値 = 1.0f;
    // Five hits lead to 0.5 and six materials add 1.5, so the last step lands on 2 by itself, with
    // no cap to hide an error. A sum just under 2 would leave the flag at 0.
    for (int hit = 0; hit < 5; ++hit)
        v.Change成長値(-0.1f);
    for (int material = 0; material < 6; ++material)
        v.Change成長値(0.25f);
    EXPECT_EQ(v.float成長値, 2.0f);
    EXPECT_EQ(flag(1), 1);
    EXPECT_EQ(manager->NumVillageLv->text, "Lv 2");
}

// Each kind's template is told apart by a child named after it.
TEST_F(ControlVillageTest, SetTypeClonesTheKindsModelInPlaceOfTheOldOne) {
    const std::pair<pf::Ref<pf::Node>*, EnumVillage> templates[] = {
        {&map->TransformVillageBonfire, EnumVillage::Bonfire},
        {&map->TransformVillageClayHouse, EnumVillage::ClayHouse},
        {&map->TransformVillageLogHouse, EnumVillage::LogHouse}};
    // The marks go into the templates before village() is called, because that call already clones
    // the bonfire model.
    for (const auto& [field, kind] : templates)
        engine.CreateNode("from " + std::string(pf::EnumName(kind)), field->get());
    ControlVillage& v = village(*home, 1.0f);
    pf::Ref<pf::Node> old = v.SlotTransformVillage;
    ASSERT_TRUE(old);

    // The village starts as a bonfire, so going to the log house first and back to the bonfire
    // last makes each call a real change of kind.
    for (const EnumVillage kind : {EnumVillage::LogHouse, EnumVillage::ClayHouse, EnumVillage::Bonfire}) {
        v.SetType(kind);
        pf::Node& model = *v.SlotTransformVillage;
        const std::string name(pf::EnumName(kind));
        EXPECT_EQ(v.SlotEnumVillage, kind);
        EXPECT_EQ(model.name(), name);
        EXPECT_TRUE(model.Find("from " + name)) << name;
        EXPECT_EQ(model.parent(), v.ThisColliderCheck->ThisTransform.get());
        EXPECT_EQ(model.localPosition(), glm::vec3(0.0f));
        EXPECT_EQ(model.localScale(), glm::vec3(1.0f));
        EXPECT_EQ(model.localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(v.float成長値, 1.0f) << "the kind leaves the growth alone";
        // Destruction is carried out during the frame; afterwards old moves on to the model that
        // the next round replaces.
        engine.Frame(kFrame);
        EXPECT_FALSE(old) << "the old model is destroyed";
        old = v.SlotTransformVillage;
    }
}

TEST_F(ControlVillageTest, AVillageFallingBelowZeroLeavesTheBoxResetAndHidden) {
    stand(*home);
    ControlVillage& v = village(*home, 0.2f);
    const pf::Ref<pf::Node> model = v.ThisColliderCheck->ThisTransform;
    manager->CheckShowVillageBox();
    // Four seconds outlast the gauge's wait and its filling, which proves the box shown and filled
    // before the loss.
    run(4.0f);
    ASSERT_TRUE(box().activeSelf());
    ASSERT_NEAR(gauge0().fillAmount, 0.2f, 1e-5f);

    v.Change成長値(-0.25f);
    // Waiting again lets a gauge movement begun before the loss play out; one still running would
    // lift the fill above 0.
    run(4.0f);
    EXPECT_FALSE(box().activeSelf());
    EXPECT_EQ(gauge0().fillAmount, 0.0f);
    EXPECT_EQ(gauge1().fillAmount, 0.0f);
    EXPECT_EQ(gauge0().color, glm::vec4(1.0f));
    EXPECT_FALSE(model);
    // Losing growth is no level-up.
    EXPECT_EQ(heardCount("VillageUp"), 0);
}

// --- Settling and the cleared world

TEST_F(ControlVillageTest, SettlingWithThePlayerThereIsCelebratedFiveSecondsLater) {
    stand(*home);
    ControlVillage& v = village(*home, 1.9f);
    v.Change成長値(0.25f);

    EXPECT_EQ(text->TextVillageText->text, "「移住者」を解放！");
    EXPECT_FALSE(map->boolGameClear);
    // Checks at 4.9 s and then at 5.1 s, on either side of the banner's delay. The fireworks
    // follow a second later and are heard by 6.1 s.
    run(4.9f);
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(heardCount("Celebrate"), 0);
    run(0.2f);
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(banner(), "定住しました");
    EXPECT_EQ(heardCount("Celebrate"), 1);
    EXPECT_EQ(heardCount("Fireworks"), 0);
    run(1.0f);
    EXPECT_EQ(heardCount("Fireworks"), 1);
    EXPECT_EQ(heardCount("VillageUp"), 1);
    // Home is not the last continent, so settling it neither clears the world nor adds to the
    // reward.
    EXPECT_FALSE(map->boolGameClear);
    EXPECT_EQ(manager->intReward, 0);
}

TEST_F(ControlVillageTest, SettlingTheLastContinentClearsTheWorldOnce) {
    stand(*last);
    // Starting from 3 shows that clearing adds one to the count instead of just setting it to 1.
    manager->intReward = 3;
    ControlVillage& v = village(*last, 1.9f);
    v.Change成長値(0.25f);

    EXPECT_TRUE(map->boolGameClear);
    EXPECT_EQ(manager->intReward, 4);
    EXPECT_EQ(text->TextVillageText->text, "この世界を\nクリアしました！");
    run(5.1f);
    EXPECT_EQ(banner(), "グレートジャーニー達成！");

    // A further material at 2 is no second settling.
    run(7.0f);
    // The flag is already 1, so growth capped at 2 again settles nothing anew. Only the level-up
    // repeats, hence two VillageUp sounds against one Celebrate.
    v.Change成長値(0.25f);
    // Long enough to catch a second banner after 5 s and its fireworks after 6 s, had they been
    // started.
    run(6.5f);
    EXPECT_EQ(manager->intReward, 4);
    EXPECT_EQ(heardCount("Celebrate"), 1);
    EXPECT_EQ(heardCount("VillageUp"), 2);
}

TEST_F(ControlVillageTest, ACountOfClearedWorldsAtTheIntsEndStaysThere) {
    stand(*last);
    // One more than the largest int would overflow, which is undefined in C++. The count stays put
    // while the world is still marked as cleared.
    manager->intReward = std::numeric_limits<int>::max();
    village(*last, 1.9f).Change成長値(0.25f);

    EXPECT_TRUE(map->boolGameClear);
    EXPECT_EQ(manager->intReward, std::numeric_limits<int>::max());
}

// The flag is data and changes wherever the player is, while message, label, effect and
// celebration depend on the player being there. Even settling the last continent clears no world
// from afar.
TEST_F(ControlVillageTest, AVillageGrowingWhileThePlayerIsAwayGivesOnlyItsLevelUp) {
    stand(*home);
    ControlVillage& v = village(*last, 1.9f);
    v.Change成長値(0.25f);

    EXPECT_EQ(flag(2), 1);
    EXPECT_FALSE(map->boolGameClear);
    EXPECT_EQ(manager->intReward, 0);
    EXPECT_TRUE(text->TextVillageText->text.empty());
    EXPECT_TRUE(manager->NumVillageLv->text.empty());
    EXPECT_EQ(rootsNamed("EffectCelebrate"), 0);
    run(7.0f);
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(heard(), std::vector<std::string>{"VillageUp"});
}

TEST_F(ControlVillageTest, ABuildingMaterialBelowTwoAsksForMore) {
    stand(*home);
    ControlVillage& v = village(*home, 1.0f);
    v.Change成長値(0.25f);
    EXPECT_EQ(text->TextVillageText->text, "拠点を整備しました\nもっと材料が必要です");
    run(0.1f);
    EXPECT_EQ(rootsNamed("EffectVillageUp"), 1);
}

TEST_F(ControlVillageTest, ALossBeforeThePlayersEyesShowsNoMessageAndNoLevelUp) {
    stand(*home);
    // Growth falls from 1.0 to 0.75, which rewrites the label as level 0 but takes none of the
    // steps that belong to a gain.
    ControlVillage& v = village(*home, 1.0f);
    v.Change成長値(-0.25f);
    EXPECT_TRUE(text->TextVillageText->text.empty());
    EXPECT_EQ(manager->NumVillageLv->text, "Lv 0") << "the box still follows the loss";
    run(0.1f);
    EXPECT_EQ(rootsNamed("EffectVillageUp"), 0);
    EXPECT_TRUE(heard().empty());
}

TEST_F(ControlVillageTest, CelebratesOnlyWhenThePlayerIsOnTheVillagesContinent) {
    ControlVillage& v = village(*home, 1.0f);
    stand(*last);
    v.Celebrate("集落設置！", 1.0f);
    // With a delay of 1 s, banner and fireworks would both be due by 2 s, so silence at 2.5 s
    // means nothing was started.
    run(2.5f);
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(rootsNamed("EffectCelebrate"), 0);
    EXPECT_TRUE(heard().empty());

    stand(*home);
    v.Celebrate("集落設置！", 1.0f);
    run(0.1f);
    EXPECT_EQ(rootsNamed("EffectCelebrate"), 1); // at once, over the village's tile
    EXPECT_FALSE(bannerShown());
    // The banner waits on unscaled time: an open menu does not hold it back.
    pf::Time::SetTimeScale(0.0f);
    // With the 0.1 s already run this passes the 1 s delay, although scaled time stands still. The
    // second after it brings the fireworks.
    run(1.0f);
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(banner(), "集落設置！");
    run(1.0f);
    EXPECT_EQ(heard(), (std::vector<std::string>{"Celebrate", "Fireworks"}));
}

// --- The village box

TEST_F(ControlVillageTest, TheGaugeFillsItsFirstPartThenItsSecond) {
    stand(*home);
    ControlVillage& v = village(*home, 1.5f);
    // The level label is written at once; the fills start only after a wait of 1.5 s. Growth of
    // 1.5 is then split into 1.0 for the first part and 0.5 for the second.
    v.SetGauge();
    EXPECT_EQ(manager->NumVillageLv->text, "Lv 1");

    run(1.5f);
    EXPECT_EQ(gauge0().fillAmount, 0.0f);
    run(1.04f); // 1.0 s of filling, and a frame for the tween to start
    EXPECT_NEAR(gauge0().fillAmount, 1.0f, 1e-5f);
    EXPECT_LT(gauge1().fillAmount, 0.03f); // only just begun
    run(0.5f);
    EXPECT_GT(gauge1().fillAmount, 0.1f);
    EXPECT_LT(gauge1().fillAmount, 0.5f);
    run(0.6f);
    EXPECT_NEAR(gauge1().fillAmount, 0.5f, 1e-5f);
    EXPECT_EQ(gauge0().color, glm::vec4(1.0f));
    // The sound and the settled colour belong to a gauge that is full at 2, so 1.5 gives neither.
    EXPECT_EQ(heardCount("GaugeVillage"), 0);
}

TEST_F(ControlVillageTest, AFullGaugeTurnsTheSettledColourAndDrainsItsSecondPartFirst) {
    stand(*home);
    ControlVillage& v = village(*home, 2.0f);
    v.SetGauge();
    run(4.0f);
    EXPECT_EQ(gauge0().fillAmount, 1.0f);
    EXPECT_EQ(gauge1().fillAmount, 1.0f);
    EXPECT_EQ(gauge0().color, kDesert);
    EXPECT_EQ(gauge1().color, kDesert);
    EXPECT_EQ(heardCount("GaugeVillage"), 1);

    // Lowered directly, so that the gauge alone reacts, without the flag change a real loss would
    // bring.
    v.float成長値 = 0.5f;
    v.SetGauge();
    // Draining runs the other way: the second part empties first.
    run(2.54f);
    // 1.5 s of waiting and 1.0 s of draining, plus two frames of 0.02 s, empty the second part
    // while the first has barely begun to fall.
    EXPECT_NEAR(gauge1().fillAmount, 0.0f, 1e-5f);
    EXPECT_GT(gauge0().fillAmount, 0.97f);
    // White returns although the first part is still almost full: the colour follows the new
    // growth, not the fill shown at the moment.
    EXPECT_EQ(gauge0().color, glm::vec4(1.0f));
    run(1.0f);
    EXPECT_NEAR(gauge0().fillAmount, 0.5f, 1e-5f);
    EXPECT_EQ(manager->NumVillageLv->text, "Lv 0");
}

TEST_F(ControlVillageTest, GrowthOfExactlyOneShowsAFullFirstPartAndAnEmptySecond) {
    stand(*home);
    // 1.0 is the border between the parts: the first takes all of it, nothing is left for the
    // second, and the level already reads 1.
    village(*home, 1.0f).SetGauge();
    run(4.0f);
    EXPECT_EQ(manager->NumVillageLv->text, "Lv 1");
    EXPECT_EQ(gauge0().fillAmount, 1.0f);
    EXPECT_EQ(gauge1().fillAmount, 0.0f);
}

TEST_F(ControlVillageTest, ThePopulationCountsManagersGatherersAndCraftersOnly) {
    ControlVillage& v = village(*home, 1.0f);
    for (EnumRole role : {EnumRole::Management, EnumRole::Gathering, EnumRole::Gathering, EnumRole::Craft,
                          EnumRole::Outcast, EnumRole::Outcast})
        people(*home, role);
    // This crafter has to stay out of home's count, so the label below reads 1 and not 2. The two
    // outcasts appear in none of the three labels.
    people(*last, EnumRole::Craft);
    // No count can produce a dash, so a label left alone can be told from one written as 0.
    text->NumManagement->text = "-";

    stand(*last);
    v.SetPopulation();
    EXPECT_EQ(text->NumManagement->text, "-");

    stand(*home);
    v.SetPopulation();
    EXPECT_EQ(text->NumManagement->text, "1");
    EXPECT_EQ(text->NumGathering->text, "2");
    EXPECT_EQ(text->NumCraft->text, "1");
}

TEST_F(ControlVillageTest, EnteringTheContinentFillsTheVillageBox) {
    stand(*home);
    village(*home, 1.5f);
    people(*home, EnumRole::Craft);
    // This one call opens the box and writes the level and the head counts. Only the gauges take
    // time, so they are checked after a run.
    manager->CheckShowVillageBox();
    EXPECT_TRUE(box().activeSelf());
    EXPECT_EQ(manager->NumVillageLv->text, "Lv 1");
    EXPECT_EQ(text->NumCraft->text, "1");
    EXPECT_EQ(text->NumGathering->text, "0");
    run(4.0f);
    EXPECT_NEAR(gauge1().fillAmount, 0.5f, 1e-5f);
}

struct IconCase {
    int flag;
    bool shown;
    // Not compared when the icon stays hidden, so the case for flag 0 leaves it empty.
    glm::vec4 colour;
};

class ControlVillageIconTest : public ControlVillageTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(ControlVillageIconTest, TheSettledIconShowsTheContinentsFlag) {
    const IconCase c = GetParam();
    ControlVillage& v = village(*home, 1.0f);
    pf::Image& icon = *text->IconClear;
    // Differs from both flag colours, so an icon that was never recoloured fails the check.
    icon.color = glm::vec4(0.5f);
    data->ArrayVillageFlag[1] = c.flag;

    // The second argument delays the pop-in. The icon is active and coloured at once but starts at
    // scale 0, and reaches full size within 1.1 s.
    v.CheckIconClear(*home, 0.5f);
    EXPECT_EQ(icon.node().activeSelf(), c.shown);
    if (!c.shown) return;
    EXPECT_EQ(icon.color, c.colour);
    EXPECT_EQ(icon.node().localScale(), glm::vec3(0.0f));
    run(1.1f);
    EXPECT_EQ(icon.node().localScale(), glm::vec3(1.0f));
    // Already shown: it keeps its place instead of popping in again.
    v.CheckIconClear(*home, 0.5f);
    // No time passes after the second call, so a restarted pop-in would still be at scale 0 here.
    EXPECT_EQ(icon.node().localScale(), glm::vec3(1.0f));
}

INSTANTIATE_TEST_SUITE_P(Flags, ControlVillageIconTest,
                         ::testing::Values(IconCase{0, false, {}}, IconCase{1, true, kDesert},
                                           IconCase{2, true, kForestSnow}));

TEST_F(ControlVillageTest, LosingTheSettledLevelTurnsTheIconToTheLostColour) {
    stand(*home);
    ControlVillage& v = village(*home, 2.0f);
    // village() wrote 2.0 without settling the continent, so the flag is set by hand; with 0 the
    // icon would stay hidden.
    data->ArrayVillageFlag[1] = 1;
    v.SetGauge();
    EXPECT_EQ(text->IconClear->color, kDesert);
    // The icon pops in half a second after the gauge is set.
    run(0.45f);
    EXPECT_EQ(text->IconClear->node().localScale(), glm::vec3(0.0f));
    run(1.0f);
    EXPECT_EQ(text->IconClear->node().localScale(), glm::vec3(1.0f));
    v.Change成長値(-0.25f);
    // 2.0 to 1.75 turns the flag from 1 to 2, and the icon already on show takes the new colour
    // within the call, before a frame has run.
    EXPECT_EQ(text->IconClear->color, kForestSnow);
    EXPECT_TRUE(text->IconClear->node().activeSelf());
}
