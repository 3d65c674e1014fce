/*
 * Drives the manager on the small world the fixture sets up: listing neighbour tiles, changing a
 * continent's weather, relabelling the context buttons and showing the village box. The cases
 * place the tiles, units and buttons they need, call a manager method and read back the nodes,
 * sprites and texts it left. Two table-driven fixtures repeat the button checks for several costs
 * and interaction modes. Where an effect takes time, run lets the world advance before the result
 * is read.
 */
#include "SmallWorld.h"

#include <gtest/gtest.h>

#include <string>

#include <utility>
#include <vector>

class ManagerTest : public SmallWorld {
protected:
    // Turns the returned tile pointers into coordinate pairs in the order they came, so one
    // comparison with a Cells list checks order, count and content together.
    std::vector<std::pair<int, int>> around(int x, int z) {
        std::vector<std::pair<int, int>> out;
        for (const Tile* t : manager->ListTile隣接(at(x, z)))
            out.emplace_back(t->int座標X, t->int座標Z);
        return out;
    }
};

using Cells = std::vector<std::pair<int, int>>;

TEST_F(ManagerTest, NeighboursComeInTheOrderMinusXPlusXMinusZPlusZWithinTheGrid) {
    // Coordinates run from 0 to last. A corner loses two of its four candidates and an edge tile
    // one: for (0, 4) the tile at x = -1 drops out, and the other three keep their order.
    const int last = kSize - 1;
    EXPECT_EQ(around(0, 0), (Cells{{1, 0}, {0, 1}}));
    EXPECT_EQ(around(0, last), (Cells{{1, last}, {0, last - 1}}));
    EXPECT_EQ(around(last, 0), (Cells{{last - 1, 0}, {last, 1}}));
    EXPECT_EQ(around(last, last), (Cells{{last - 1, last}, {last, last - 1}}));
    EXPECT_EQ(around(0, 4), (Cells{{1, 4}, {0, 3}, {0, 5}}));
    EXPECT_EQ(around(4, last), (Cells{{3, last}, {5, last}, {4, last - 1}}));
    EXPECT_EQ(around(4, 6), (Cells{{3, 6}, {5, 6}, {4, 5}, {4, 7}}));
    EXPECT_EQ(around(1, 1), (Cells{{0, 1}, {2, 1}, {1, 0}, {1, 2}})) << "row and column 0 are neighbours too";
}

TEST_F(ManagerTest, WeatherContinentAllStrengthensEveryWeatherOfThatContinentOnly) {
    // Column 3 belongs to continent 1 and column 7 to continent 2, so weather on the second column
    // shows whether the change spills over.
    for (int z = 2; z <= 6; ++z)
        land(3, z, 1);
    for (int z = 2; z <= 6; ++z)
        land(7, z, 2);
    ColliderCheck& wind = weather(at(3, 2), EnumWeather::Wind);
    ColliderCheck& rain = weather(at(3, 5), EnumWeather::Rain);
    ColliderCheck& storm = weather(at(3, 6), EnumWeather::ThunderStorm);
    ColliderCheck& elsewhere = weather(at(7, 4), EnumWeather::Wind);

    manager->WeatherContinentAll(1, "UP");
    // One call moves each weather a single step: Wind becomes Rain and does not run on to
    // ThunderStorm in the same pass.
    EXPECT_EQ(wind.ThisUnitWeather->SlotEnumWeather, EnumWeather::Rain);
    EXPECT_EQ(rain.ThisUnitWeather->SlotEnumWeather, EnumWeather::ThunderStorm);
    // ThunderStorm is the strongest kind, so UP leaves it where it is instead of stepping past the
    // end.
    EXPECT_EQ(storm.ThisUnitWeather->SlotEnumWeather, EnumWeather::ThunderStorm);
    EXPECT_EQ(elsewhere.ThisUnitWeather->SlotEnumWeather, EnumWeather::Wind);
    // The stored kind and the visible cloud are separate things; this looks for the child node,
    // which has to change along with the field.
    EXPECT_TRUE(wind.ThisTransform->Find("Rain")) << "the cloud is the new kind's";
}

TEST_F(ManagerTest, WeatherContinentAllOnAContinentWithoutWeatherChangesNothing) {
    for (int z = 2; z <= 6; ++z)
        land(3, z, 1);
    ColliderCheck& other = weather(at(7, 4), EnumWeather::Wind);
    // Counted after the other continent's weather is placed, so a difference later can come only
    // from the call under test.
    const size_t roots = engine.roots().size();
    manager->WeatherContinentAll(1, "UP");
    EXPECT_EQ(other.ThisUnitWeather->SlotEnumWeather, EnumWeather::Wind);
    for (int z = 2; z <= 6; ++z)
        EXPECT_FALSE(at(3, z).SlotObjectWeather);
    EXPECT_EQ(engine.roots().size(), roots) << "no effect was started";
    // Time passes before the second count, so an effect that was merely put off would still show
    // up.
    run(0.1f);
    EXPECT_EQ(engine.roots().size(), roots);
}

// --- The context buttons

struct PriceCase {
    // Goes straight into the manager's intCost; canPay is the outcome expected for it.
    int cost;
    bool canPay;
};

class ManagerPriceTest : public ManagerTest, public ::testing::WithParamInterface<PriceCase> {
protected:
    // The node's name matters, because the test reads the button's mode from it. The icon needs
    // its own Image, since CheckButtonSpecial swaps the sprite there.
    SystemButton& priced(const char* name) {
        pf::Node& n = engine.CreateNode(name);
        SystemButton& b = n.Add<SystemButton>();
        b.ThisIcon = engine.CreateNode("Icon", &n).Add<pf::Image>();
        return b;
    }
};

TEST_P(ManagerPriceTest, ThePricedButtonsOfferThePaidActionsOrTheAdvertByTheFruitLeft) {
    const PriceCase c = GetParam();
    manager->ButtonCollectPeople = priced("ButtonCollectPeople");
    manager->ButtonAltitude = priced("ButtonAltitude");
    manager->ButtonReward = priced("ButtonReward");
    // Each sprite gets a different value, so comparing sprites tells exactly which icon was
    // chosen.
    manager->IconCollectPeople = {"collect"};
    manager->IconAltitude = {"altitude"};
    manager->IconLock = {"lock"};
    manager->IconImpossible = {"impossible"};
    manager->IconCost = {"cost"};
    manager->intCost = c.cost;

    manager->CheckButtonSpecial();
    auto mode = [](const pf::Ref<SystemButton>& b) { return b->node().name(); };
    auto icon = [](const pf::Ref<SystemButton>& b) { return b->ThisIcon->sprite; };
    EXPECT_EQ(mode(manager->ButtonCollectPeople), c.canPay ? "ButtonCollectPeople" : "Lock");
    EXPECT_EQ(icon(manager->ButtonCollectPeople), c.canPay ? manager->IconCollectPeople : manager->IconLock);
    EXPECT_EQ(mode(manager->ButtonAltitude), c.canPay ? "ButtonAltitude" : "Lock");
    EXPECT_EQ(icon(manager->ButtonAltitude), c.canPay ? manager->IconAltitude : manager->IconLock);
    // The reward button runs opposite to the other two: it is on offer only when the paid actions
    // are locked, and reads Impossible while they can be paid for.
    EXPECT_EQ(mode(manager->ButtonReward), c.canPay ? "Impossible" : "ButtonReward");
    EXPECT_EQ(icon(manager->ButtonReward), c.canPay ? manager->IconImpossible : manager->IconCost);
    EXPECT_EQ(manager->intCost, c.cost) << "looking costs nothing";
}

// The limit lies between 1 and 0: a single fruit is enough, and a negative amount counts like
// none.
INSTANTIATE_TEST_SUITE_P(Fruit, ManagerPriceTest,
                         ::testing::Values(PriceCase{5, true}, PriceCase{1, true}, PriceCase{0, false},
                                           PriceCase{-1, false}));

struct InteractCase {
    EnumButton mode;
    const char* touched; // the kind the avatar touches, or nullptr
    // Concerns the button's own node; the box around it is expected to be active in every case.
    bool buttonShown;
    bool described;
};

class ManagerInteractTest : public ManagerTest, public ::testing::WithParamInterface<InteractCase> {};

TEST_P(ManagerInteractTest, TheInteractionButtonTakesTheTouchedUnitsModeNameAndDescription) {
    const InteractCase c = GetParam();
    SystemButton& button = *manager->Button干渉;
    // The new icon starts with an empty sprite, which is what lets the check below tell that a
    // mode left it alone.
    button.ThisIcon = engine.CreateNode("Icon", &button.node()).Add<pf::Image>();
    manager->IconAnimalChase = {"chase"};
    manager->IconRoleChange = {"role"};
    // A name put there beforehand; when no unit is touched it must survive the call.
    std::string expectedName = "前";
    text->TextNameObject->text = expectedName;
    Tile& t = land(4, 4, 1);
    if (c.touched) {
        const std::string kind = c.touched;
        // Any kind other than Animal or People falls through to weather, so a new kind in the
        // table needs its own branch here and in the expected name.
        ColliderCheck& unit = kind == "Animal"   ? animal(t, EnumAnimal::Deer)
                              : kind == "People" ? people(t, EnumRole::Craft)
                                                 : weather(t);
        // The target has to be set before SetButton干渉 runs, as the name and description come from
        // the touched unit.
        avatar->SlotColliderTarget = unit;
        expectedName = kind == "Animal"   ? data->ArrayAnimalName[static_cast<size_t>(EnumAnimal::Deer)]
                       : kind == "People" ? data->ArrayRoleName[static_cast<size_t>(EnumRole::Craft)]
                                          : "天候";
    }
    // Both boxes start in the state opposite to the one usually expected: the description box open
    // and the button's box hidden. Neither check can then pass just because nothing happened.
    pf::Node& commonBox = *text->DisCommon->node().parent();
    commonBox.SetActive(true);
    button.node().parent()->SetActive(false);

    manager->SetButton干渉(c.mode);
    EXPECT_EQ(button.node().name(), pf::EnumName(c.mode));
    EXPECT_TRUE(button.node().parent()->activeSelf()) << "the box always shows";
    EXPECT_EQ(button.node().activeSelf(), c.buttonShown);
    EXPECT_EQ(text->TextNameObject->text, expectedName);
    const pf::Sprite icon = c.mode == EnumButton::AnimalChase        ? manager->IconAnimalChase
                            : c.mode == EnumButton::PeopleRoleChange ? manager->IconRoleChange
                                                                     : pf::Sprite{};
    EXPECT_EQ(button.ThisIcon->sprite, icon) << "other modes leave the icon as it was";
    if (c.described) {
        // The role's description pops up two seconds later.
        EXPECT_EQ(text->DisCommon->text, data->ArrayRoleDis[static_cast<size_t>(EnumRole::Craft)]);
        // The text is filled in at once but the box starts at zero width; 2.6 seconds cover the
        // two-second wait and the growth to full scale.
        EXPECT_EQ(commonBox.localScale().x, 0.0f);
        run(2.6f);
        EXPECT_FLOAT_EQ(commonBox.localScale().x, 1.0f);
        EXPECT_TRUE(commonBox.activeSelf());
    } else {
        EXPECT_FALSE(commonBox.activeSelf());
    }
}

// Weather shows that the name can change while the button stays hidden, and Nothing that the old
// name is kept when no unit is touched.
INSTANTIATE_TEST_SUITE_P(Modes, ManagerInteractTest,
                         ::testing::Values(InteractCase{EnumButton::AnimalChase, "Animal", true, false},
                                           InteractCase{EnumButton::PeopleRoleChange, "People", true, true},
                                           InteractCase{EnumButton::WeatherRotation, "Weather", false, false},
                                           InteractCase{EnumButton::Nothing, nullptr, false, false}));

TEST_F(ManagerTest, AContinentWithoutAVillageShowsNoBoxAndEmptyWhiteGauges) {
    // No village is placed on continent 2, so the avatar stands on land that has none to show.
    Tile& t = land(4, 4, 2);
    stand(t);
    pf::Node& box = *manager->ImageGaugeVillage->node().parent();
    box.SetActive(true);
    pf::Node& adviceBox = *text->TextVillageText->node().parent();
    adviceBox.SetActive(true);
    // The gauges start part filled, tinted and half transparent, so the reset has to touch the
    // fill and every colour channel, alpha included.
    for (pf::Image* g : {manager->ImageGaugeVillage.get(), manager->ImageGaugeVillageLv1.get()}) {
        g->fillAmount = 0.6f;
        g->color = {1.0f, 0.2f, 0.2f, 0.5f};
    }
    manager->CheckShowVillageBox();
    EXPECT_FALSE(box.activeSelf());
    EXPECT_FALSE(adviceBox.activeSelf());
    for (const pf::Image* g : {manager->ImageGaugeVillage.get(), manager->ImageGaugeVillageLv1.get()}) {
        EXPECT_FLOAT_EQ(g->fillAmount, 0.0f);
        EXPECT_EQ(g->color, glm::vec4(1.0f));
    }
}

TEST_F(ManagerTest, BeforeTheAvatarsFirstStepTheVillageBoxStaysHidden) {
    Tile& home = land(4, 4, 1);
    ColliderCheck& village = put(home, "Village");
    // The village is filed under its continent's number, 1, the same number given to the home
    // tile.
    data->ArrayVillage[1] = village.ThisControlVillage;
    // A village exists already, so the missing entered tile is the only reason for the box to stay
    // hidden.
    ASSERT_FALSE(avatar->SlotTileEnter);
    pf::Node& box = *manager->ImageGaugeVillage->node().parent();
    box.SetActive(true);
    manager->CheckShowVillageBox();
    EXPECT_FALSE(box.activeSelf());

    // Once it stands on the village's continent, the box is shown.
    stand(home);
    // The first call left the box hidden, so finding it active proves that this call opened it.
    manager->CheckShowVillageBox();
    EXPECT_TRUE(box.activeSelf());
}
