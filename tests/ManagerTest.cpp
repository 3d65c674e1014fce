#include "SmallWorld.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

class ManagerTest : public SmallWorld {
protected:
    std::vector<std::pair<int, int>> around(int x, int z) {
        std::vector<std::pair<int, int>> out;
        for (const Tile* t : manager->ListTile隣接(at(x, z)))
            out.emplace_back(t->int座標X, t->int座標Z);
        return out;
    }
};

using Cells = std::vector<std::pair<int, int>>;

TEST_F(ManagerTest, NeighboursComeInTheOrderMinusXPlusXMinusZPlusZWithinTheGrid) {
    const int last = kSize - 1;
    EXPECT_EQ(around(0, 0), (Cells{{1, 0}, {0, 1}}));
    EXPECT_EQ(around(0, last), (Cells{{1, last}, {0, last - 1}}));
    EXPECT_EQ(around(last, 0), (Cells{{last - 1, 0}, {last, 1}}));
    EXPECT_EQ(around(last, last), (Cells{{last - 1, last}, {last, last - 1}}));
    EXPECT_EQ(around(0, 4), (Cells{{1, 4}, {0, 3}, {0, 5}}));
    EXPECT_EQ(around(4, last), (Cells{{3, last}, {5, last}, {4, last - 1}}));
    EXPECT_EQ(around(4, 6), (Cells{{3, 6}, {5, 6}, {4, 5}, {4, 7}}));
}

TEST_F(ManagerTest, WeatherContinentAllStrengthensEveryWeatherOfThatContinentOnly) {
    for (int z = 2; z <= 6; ++z)
        land(3, z, 1);
    for (int z = 2; z <= 6; ++z)
        land(7, z, 2);
    ColliderCheck& wind = weather(at(3, 2), EnumWeather::Wind);
    ColliderCheck& rain = weather(at(3, 5), EnumWeather::Rain);
    ColliderCheck& storm = weather(at(3, 6), EnumWeather::ThunderStorm);
    ColliderCheck& elsewhere = weather(at(7, 4), EnumWeather::Wind);

    manager->WeatherContinentAll(1, "UP");
    EXPECT_EQ(wind.ThisUnitWeather->SlotEnumWeather, EnumWeather::Rain);
    EXPECT_EQ(rain.ThisUnitWeather->SlotEnumWeather, EnumWeather::ThunderStorm);
    EXPECT_EQ(storm.ThisUnitWeather->SlotEnumWeather, EnumWeather::ThunderStorm);
    EXPECT_EQ(elsewhere.ThisUnitWeather->SlotEnumWeather, EnumWeather::Wind);
    EXPECT_TRUE(wind.ThisTransform->Find("Rain")) << "the cloud is the new kind's";
}

TEST_F(ManagerTest, WeatherContinentAllOnAContinentWithoutWeatherChangesNothing) {
    for (int z = 2; z <= 6; ++z)
        land(3, z, 1);
    ColliderCheck& other = weather(at(7, 4), EnumWeather::Wind);
    const size_t roots = engine.roots().size();
    manager->WeatherContinentAll(1, "UP");
    EXPECT_EQ(other.ThisUnitWeather->SlotEnumWeather, EnumWeather::Wind);
    for (int z = 2; z <= 6; ++z)
        EXPECT_FALSE(at(3, z).SlotObjectWeather);
    EXPECT_EQ(engine.roots().size(), roots) << "no effect was started";
    run(0.1f);
    EXPECT_EQ(engine.roots().size(), roots);
}
