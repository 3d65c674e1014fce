// The game's own tables (data/Csv) and the economy they make, checked against
// the rules that read them: which row a gatherer's search picks first, what
// weather clears and transforms, where animals arise and what they make, what
// crafting and hunting give, and the altitudes world generation makes.

#include "core/Data.h"

#include "platform/core/Log.h"
#include "platform/services/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path dataDir() {
    return fs::path(FIRSTFOLK_TEST_DIR) / ".." / "data";
}

template <class E> size_t at(E value) {
    return static_cast<size_t>(value);
}
template <class E> std::vector<E> membersOf() {
    std::vector<E> members;
    for (int i = 0; i < pf::EnumCount<E>(); ++i)
        members.push_back(static_cast<E>(i));
    return members;
}

constexpr EnumClimate kLand[] = {EnumClimate::Prairie, EnumClimate::Cold, EnumClimate::Desert};

// World generation gives land altitude 1 and up (the altitude groups end at
// 8), a desert tile at most 2.
int lowestAltitude(EnumClimate) {
    return 1;
}
int highestAltitude(EnumClimate climate) {
    return climate == EnumClimate::Desert ? 2 : 8;
}

// The village kind a climate builds (the demo filler's choice per climate).
EnumVillage villageOf(EnumClimate climate) {
    switch (climate) {
    case EnumClimate::Prairie:
        return EnumVillage::Bonfire;
    case EnumClimate::Cold:
        return EnumVillage::LogHouse;
    case EnumClimate::Desert:
        return EnumVillage::ClayHouse;
    default:
        return EnumVillage::Nothing;
    }
}

bool isFood(EnumItem item) {
    return item == EnumItem::Meat || item == EnumItem::PotWheat;
}

// Strength shifts: up at the coast, over rising land and when weather is absorbed; down after acting.
EnumWeather shiftUp(EnumWeather w, EnumClimate c) {
    if (w == EnumWeather::Wind) return c == EnumClimate::Cold ? EnumWeather::ThunderStorm : EnumWeather::Rain;
    if (w == EnumWeather::Rain)
        return c == EnumClimate::Desert ? EnumWeather::Rain : EnumWeather::ThunderStorm;
    return w;
}
EnumWeather shiftDown(EnumWeather w, EnumClimate c) {
    if (w == EnumWeather::ThunderStorm) return c == EnumClimate::Cold ? EnumWeather::Wind : EnumWeather::Rain;
    if (w == EnumWeather::Rain) return EnumWeather::Wind;
    return w;
}

// The kinds of weather a continent of a climate can have: new weather is always wind.
std::set<EnumWeather> weathersOf(EnumClimate climate) {
    std::set<EnumWeather> kinds{EnumWeather::Wind};
    for (bool grew = true; grew;) {
        grew = false;
        for (const EnumWeather w : std::set<EnumWeather>(kinds))
            for (const EnumWeather next : {shiftUp(w, climate), shiftDown(w, climate)})
                grew |= kinds.insert(next).second;
    }
    return kinds;
}

class GameData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        oldRoot_ = pf::Resources::Root();
        pf::Resources::SetRoot(std::string(FIRSTFOLK_TEST_DIR) + "/../data");
        pf::Log::SetSink([](pf::Log::Level level, std::string_view line) {
            if (level == pf::Log::Level::Error) errors_.emplace_back(line);
        });
        data_ = new Data();
        loaded_ = data_->SetArrayTerrain() && data_->SetArrayUnit() && data_->SetArrayItem() &&
                  data_->SetArrayAnimal() && data_->SetArrayRole();
        pf::Log::SetSink(nullptr);
        pf::Resources::SetRoot(oldRoot_);
    }
    static void TearDownTestSuite() {
        delete data_;
        data_ = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(loaded_) << (errors_.empty() ? "" : errors_[0]); }

    static const Data& d() { return *data_; }

    // --- the rules that read the tables ---

    // A gatherer's terrain target: the first row that yields something, asks
    // for exactly what is carried and names exactly the climate.
    static std::optional<EnumTerrain> gatherRow(EnumClimate climate, EnumItem carried) {
        for (const EnumTerrain t : membersOf<EnumTerrain>()) {
            const size_t i = at(t);
            if (d().ArrayTerrainPeopleGet[i] != EnumItem::Nothing &&
                d().ArrayTerrainPeopleGet条件[i] == carried && d().ArrayTerrainClimate条件[i] == climate)
                return d().ArrayTerrainEnum[i];
        }
        return std::nullopt;
    }

    // The unit row that sends a gatherer carrying `carried` hunting; it replaces the terrain target.
    static std::optional<EnumUnit> huntRow(EnumItem carried) {
        for (const EnumUnit u : membersOf<EnumUnit>()) {
            const EnumItem condition = d().ArrayUnitPeopleGet条件[at(u)];
            if (condition != EnumItem::Nothing && condition == carried) return d().ArrayUnitEnum[at(u)];
        }
        return std::nullopt;
    }

    // The lowest item kind a crafter makes from `material`.
    static std::optional<EnumItem> craftOf(EnumItem material) {
        if (material == EnumItem::Nothing) return std::nullopt;
        for (const EnumItem k : membersOf<EnumItem>())
            if (d().ArrayItemCraft材料[at(k)] == material) return k;
        return std::nullopt;
    }

    static bool inTerrainRange(EnumTerrain t, int altitude) {
        return d().ArrayTerrainAltitude下限[at(t)] <= altitude &&
               altitude <= d().ArrayTerrainAltitude上限[at(t)];
    }
    static bool inAnimalRange(EnumAnimal a, int altitude) {
        return d().ArrayAnimalAltitude下限[at(a)] <= altitude &&
               altitude <= d().ArrayAnimalAltitude上限[at(a)];
    }

    // The animal kind an explorer raises on terrain t at an altitude (the first row naming t), or none.
    static std::optional<EnumAnimal> animalRaisedOn(EnumTerrain t, int altitude) {
        for (const EnumAnimal a : membersOf<EnumAnimal>()) {
            if (d().ArrayAnimalTerrain出現[at(a)] != t) continue;
            if (a == EnumAnimal::Nothing || d().ArrayAnimalEnum[at(a)] == EnumAnimal::Nothing)
                return std::nullopt;
            if (!inAnimalRange(a, altitude)) return std::nullopt;
            return a;
        }
        return std::nullopt;
    }

    static bool canLiveOn(EnumAnimal a, EnumTerrain t, int altitude) {
        return t != EnumTerrain::Nothing && inAnimalRange(a, altitude) &&
               (d().ArrayTerrainAnimalInhabit[at(t)] || t == d().ArrayAnimalTerrain出現[at(a)]);
    }

    // Weather w entering a tile of terrain tk (an animal ak on it) at an altitude in a climate:
    // cleared (Nothing), transformed (the row's kind) or unchanged (none).
    static std::optional<EnumTerrain> weatherOn(EnumWeather w, EnumTerrain tk, EnumAnimal ak,
                                                EnumClimate climate, int altitude) {
        if (d().ArrayTerrainWeather初期化[at(tk)] == w) return EnumTerrain::Nothing;
        if (tk == EnumTerrain::Village) return std::nullopt; // a village is damaged instead
        for (const EnumTerrain row : membersOf<EnumTerrain>()) {
            const size_t i = at(row);
            const EnumAnimal need = d().ArrayTerrainWeatherChange元Animal[i];
            const EnumClimate c = d().ArrayTerrainClimate条件[i];
            if (d().ArrayTerrainWeatherChange条件[i] == w && d().ArrayTerrainWeatherChange元[i] == tk &&
                (need == EnumAnimal::Nothing || need == ak) && inTerrainRange(row, altitude) &&
                (c == EnumClimate::Ocean || c == climate))
                return d().ArrayTerrainEnum[i];
        }
        return std::nullopt;
    }

    // --- what can come to exist on a continent of a climate ---

    using Spot = std::pair<EnumTerrain, int>; // terrain kind and tile altitude

    struct Land {
        std::set<Spot> spots;
        std::set<EnumAnimal> animals;
        bool has(EnumTerrain t) const {
            for (const Spot& s : spots)
                if (s.first == t) return true;
            return false;
        }
    };

    // Everything weather and animals make of the land, starting from bare land
    // and, when `generated`, the cold or desert ground a new world has.
    // `without` leaves out the terrain-making of one animal kind.
    static Land landOf(EnumClimate climate, bool generated,
                       std::optional<EnumAnimal> without = std::nullopt) {
        Land land;
        const int lo = lowestAltitude(climate), hi = highestAltitude(climate);
        for (int a = lo; a <= hi; ++a)
            land.spots.insert({EnumTerrain::Nothing, a});
        if (generated && climate == EnumClimate::Cold)
            for (int a = lo; a <= hi; ++a)
                land.spots.insert({EnumTerrain::Cold, a});
        if (generated && climate == EnumClimate::Desert) land.spots.insert({EnumTerrain::Desert, 1});
        const std::set<EnumWeather> weathers = weathersOf(climate);
        for (bool grew = true; grew;) {
            grew = false;
            for (const Spot& s : std::set<Spot>(land.spots))
                if (const std::optional<EnumAnimal> a = animalRaisedOn(s.first, s.second)) {
                    grew |= land.animals.insert(*a).second;
                }
            for (const EnumAnimal a : land.animals) {
                if (a == without) continue;
                const EnumTerrain made = d().ArrayAnimalTerrain変化[at(a)];
                if (made == EnumTerrain::Nothing) continue;
                for (int alt = lo; alt <= hi; ++alt)
                    if (alt <= d().ArrayTerrainAltitude上限[at(made)])
                        grew |= land.spots.insert({made, alt}).second;
            }
            for (const Spot& s : std::set<Spot>(land.spots)) {
                std::vector<EnumAnimal> standing{EnumAnimal::Nothing};
                for (const EnumAnimal a : land.animals)
                    if (canLiveOn(a, s.first, s.second)) standing.push_back(a);
                for (const EnumWeather w : weathers)
                    for (const EnumAnimal a : standing)
                        if (const std::optional<EnumTerrain> t = weatherOn(w, s.first, a, climate, s.second))
                            grew |= land.spots.insert({*t, s.second}).second;
            }
        }
        return land;
    }

    // Every item the people of a climate can come to hold: gathered (by the
    // one row a gatherer's search picks), hunted, or crafted at a village.
    static std::set<EnumItem> itemsOf(EnumClimate climate) {
        const Land land = landOf(climate, true);
        std::set<EnumItem> items{EnumItem::Nothing};
        for (bool grew = true; grew;) {
            grew = false;
            bool village = false;
            for (const EnumItem i : items)
                village |= d().ArrayItemVillage補修[at(i)] != EnumVillage::Nothing;
            for (const EnumItem i : std::set<EnumItem>(items)) {
                if (huntRow(i)) {
                    if (i == EnumItem::Spear && !land.animals.empty())
                        grew |= items.insert(EnumItem::Meat).second;
                } else if (const std::optional<EnumTerrain> t = gatherRow(climate, i); t && land.has(*t)) {
                    grew |= items.insert(d().ArrayTerrainPeopleGet[at(*t)]).second;
                }
                if (const std::optional<EnumItem> k = craftOf(i); k && village)
                    grew |= items.insert(*k).second;
            }
        }
        return items;
    }

    static std::string name(EnumTerrain t) { return std::string(pf::EnumName(t)); }

    static inline Data* data_ = nullptr;
    static inline bool loaded_ = false;
    static inline std::vector<std::string> errors_;
    static inline fs::path oldRoot_;
};

TEST_F(GameData, AllFiveTablesLoad) {
    EXPECT_TRUE(errors_.empty());
}

// UTF-8 text with LF line ends, a header and one row per member in value
// order, Nothing included, each with exactly the table's columns.
TEST_F(GameData, FilesHaveAHeaderAndOneRowPerMember) {
    struct File {
        const char* name;
        size_t columns;
        std::vector<std::string> members;
    };
    auto names = [](auto members) {
        std::vector<std::string> out;
        for (auto m : members)
            out.emplace_back(pf::EnumName(m));
        return out;
    };
    const File files[] = {
        {"N_Terrain - jp", 12, names(membersOf<EnumTerrain>())},
        {"N_Animal - jp", 6, names(membersOf<EnumAnimal>())},
        {"N_Unit - jp", 4, names(membersOf<EnumUnit>())},
        {"N_Item - jp", 4, names(membersOf<EnumItem>())},
        {"N_Role - jp", 3, names(membersOf<EnumRole>())},
    };
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        std::ifstream in(dataDir() / "Csv" / (std::string(f.name) + ".csv"), std::ios::binary);
        ASSERT_TRUE(in);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        EXPECT_EQ(text.find('\r'), std::string::npos);
        EXPECT_EQ(text.find('"'), std::string::npos);
        EXPECT_NE(text.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte order mark";
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        ASSERT_EQ(lines.size(), f.members.size() + 1);
        for (size_t r = 0; r < lines.size(); ++r) {
            size_t fields = 1;
            for (const char ch : lines[r])
                fields += ch == ',';
            EXPECT_EQ(fields, f.columns) << lines[r];
            if (r > 0) {
                EXPECT_EQ(lines[r].substr(0, lines[r].find(',')), f.members[r - 1]);
            }
        }
    }
}

TEST_F(GameData, EveryMemberHasItsRow) {
    for (const EnumTerrain t : membersOf<EnumTerrain>())
        EXPECT_EQ(d().ArrayTerrainEnum[at(t)], t);
    for (const EnumAnimal a : membersOf<EnumAnimal>())
        EXPECT_EQ(d().ArrayAnimalEnum[at(a)], a);
    for (const EnumUnit u : membersOf<EnumUnit>())
        EXPECT_EQ(d().ArrayUnitEnum[at(u)], u);
    for (const EnumItem i : membersOf<EnumItem>())
        EXPECT_EQ(d().ArrayItemEnum[at(i)], i);
    for (const EnumRole r : membersOf<EnumRole>())
        EXPECT_EQ(d().ArrayRoleEnum[at(r)], r);
}

// Display names and role descriptions are Japanese text: non-ASCII and without Latin letters.
TEST_F(GameData, DisplayTextsAreJapanese) {
    std::vector<std::string> texts;
    texts.insert(texts.end(), d().ArrayTerrainName.begin(), d().ArrayTerrainName.end());
    texts.insert(texts.end(), d().ArrayAnimalName.begin(), d().ArrayAnimalName.end());
    texts.insert(texts.end(), d().ArrayUnitName.begin(), d().ArrayUnitName.end());
    texts.insert(texts.end(), d().ArrayItemName.begin(), d().ArrayItemName.end());
    texts.insert(texts.end(), d().ArrayRoleName.begin(), d().ArrayRoleName.end());
    texts.insert(texts.end(), d().ArrayRoleDis.begin(), d().ArrayRoleDis.end());
    for (const std::string& text : texts) {
        bool nonAscii = false, latin = false;
        for (const unsigned char ch : text) {
            nonAscii |= ch >= 0x80;
            latin |= (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        }
        EXPECT_TRUE(nonAscii) << text;
        EXPECT_FALSE(latin) << text;
    }
    // The migrant role carries the name the unlock message uses: 「移住者」を解放！
    EXPECT_EQ(d().ArrayRoleName[at(EnumRole::Outcast)], "移住者");
}

TEST_F(GameData, NothingRowsAreEmpty) {
    const size_t n = 0;
    EXPECT_EQ(d().ArrayTerrainClimate条件[n], EnumClimate::Nothing);
    EXPECT_FALSE(d().ArrayTerrainAnimalInhabit[n]);
    EXPECT_EQ(d().ArrayTerrainPeopleGet[n], EnumItem::Nothing);
    EXPECT_EQ(d().ArrayTerrainPeopleGet条件[n], EnumItem::Nothing);
    EXPECT_EQ(d().ArrayTerrainWeatherChange元[n], EnumTerrain::Nothing);
    EXPECT_EQ(d().ArrayTerrainWeatherChange元Animal[n], EnumAnimal::Nothing);
    EXPECT_EQ(d().ArrayTerrainWeatherChange条件[n], EnumWeather::Nothing);
    EXPECT_EQ(d().ArrayTerrainWeather初期化[n], EnumWeather::Nothing);
    EXPECT_EQ(d().ArrayAnimalTerrain出現[n], EnumTerrain::Nothing);
    EXPECT_EQ(d().ArrayAnimalTerrain変化[n], EnumTerrain::Nothing);
    EXPECT_EQ(d().ArrayUnitPeopleGet[n], EnumItem::Nothing);
    EXPECT_EQ(d().ArrayUnitPeopleGet条件[n], EnumItem::Nothing);
    EXPECT_EQ(d().ArrayItemVillage補修[n], EnumVillage::Nothing);
    EXPECT_EQ(d().ArrayItemCraft材料[n], EnumItem::Nothing);
}

// What a gatherer heads for, by climate and carried item: the terrain of the
// one row its search picks, hunting, or nothing (it hands the item over,
// drops it or explores).
TEST_F(GameData, OneNextStepPerClimateAndCarriedItem) {
    struct Step {
        EnumClimate climate;
        EnumItem carried;
        const char* target; // a terrain kind, "Hunt", or "" for none
    };
    using C = EnumClimate;
    using I = EnumItem;
    const Step steps[] = {
        {C::Prairie, I::Nothing, "Stone"},
        {C::Prairie, I::StoneItem, "Tree"},
        {C::Prairie, I::Spear, "Hunt"},
        {C::Prairie, I::Wood, ""},
        {C::Prairie, I::Meat, ""},
        {C::Prairie, I::Clay, ""},
        {C::Prairie, I::Pot, ""},
        {C::Prairie, I::PotWheat, ""},
        {C::Prairie, I::LogItem, ""},
        {C::Cold, I::Nothing, "Log"},
        {C::Cold, I::StoneItem, ""},
        {C::Cold, I::Spear, "Hunt"},
        {C::Cold, I::Wood, ""},
        {C::Cold, I::Meat, ""},
        {C::Cold, I::Clay, ""},
        {C::Cold, I::Pot, ""},
        {C::Cold, I::PotWheat, ""},
        {C::Cold, I::LogItem, ""},
        {C::Desert, I::Nothing, "ClayLayer"},
        {C::Desert, I::StoneItem, ""},
        {C::Desert, I::Spear, "Hunt"},
        {C::Desert, I::Wood, ""},
        {C::Desert, I::Meat, ""},
        {C::Desert, I::Clay, ""},
        {C::Desert, I::Pot, "Wheat"},
        {C::Desert, I::PotWheat, ""},
        {C::Desert, I::LogItem, ""},
    };
    ASSERT_EQ(std::size(steps), 3u * 9u);
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(pf::EnumName(s.climate)) + " carrying " +
                     std::string(pf::EnumName(s.carried)));
        std::string target;
        if (huntRow(s.carried)) {
            target = "Hunt";
        } else if (const std::optional<EnumTerrain> t = gatherRow(s.climate, s.carried)) {
            target = name(*t);
        }
        EXPECT_EQ(target, s.target);
    }
}

TEST_F(GameData, EachClimateHasAnEmptyHandedGathererRowOnLandItCanGrow) {
    for (const EnumClimate c : kLand) {
        SCOPED_TRACE(pf::EnumName(c));
        const std::optional<EnumTerrain> t = gatherRow(c, EnumItem::Nothing);
        ASSERT_TRUE(t.has_value());
        EXPECT_TRUE(landOf(c, true).has(*t)) << name(*t);
    }
}

// Gathering empties a tile; every terrain a gatherer's search can pick grows
// back from bare land on its climate (a new prairie has nothing else).
TEST_F(GameData, GatheredTerrainGrowsBackFromBareLand) {
    for (const EnumClimate c : kLand) {
        SCOPED_TRACE(pf::EnumName(c));
        const Land bare = landOf(c, false);
        for (const EnumItem i : membersOf<EnumItem>())
            if (const std::optional<EnumTerrain> t = gatherRow(c, i)) {
                EXPECT_TRUE(bare.has(*t)) << name(*t);
            }
    }
}

TEST_F(GameData, EveryVillageKindHasABuildingMaterial) {
    for (const EnumVillage v : membersOf<EnumVillage>()) {
        if (v == EnumVillage::Nothing) continue;
        int materials = 0;
        for (const EnumItem i : membersOf<EnumItem>())
            materials += d().ArrayItemVillage補修[at(i)] == v;
        EXPECT_GE(materials, 1) << pf::EnumName(v);
    }
    // Food and tools are no building material.
    for (const EnumItem i :
         {EnumItem::Nothing, EnumItem::Meat, EnumItem::PotWheat, EnumItem::Spear, EnumItem::Pot})
        EXPECT_EQ(d().ArrayItemVillage補修[at(i)], EnumVillage::Nothing) << pf::EnumName(i);
}

// Every climate leads from an empty-handed gatherer to the building material
// of its own village kind, and to food.
TEST_F(GameData, EachClimateReachesItsBuildingMaterialAndFood) {
    for (const EnumClimate c : kLand) {
        SCOPED_TRACE(pf::EnumName(c));
        const std::set<EnumItem> items = itemsOf(c);
        bool material = false, food = false;
        for (const EnumItem i : items) {
            material |= d().ArrayItemVillage補修[at(i)] == villageOf(c);
            food |= isFood(i);
        }
        EXPECT_TRUE(material);
        EXPECT_TRUE(food);
    }
    // The chains as documented.
    EXPECT_TRUE(itemsOf(EnumClimate::Prairie).count(EnumItem::Meat));
    EXPECT_TRUE(itemsOf(EnumClimate::Cold).count(EnumItem::Meat));
    EXPECT_TRUE(itemsOf(EnumClimate::Desert).count(EnumItem::PotWheat));
}

TEST_F(GameData, CraftedItemsComeFromMaterialsThatCanBeGathered) {
    std::set<EnumItem> anywhere;
    for (const EnumClimate c : kLand)
        for (const EnumItem i : itemsOf(c))
            anywhere.insert(i);
    for (const EnumItem k : membersOf<EnumItem>()) {
        const EnumItem material = d().ArrayItemCraft材料[at(k)];
        if (material == EnumItem::Nothing) continue;
        SCOPED_TRACE(pf::EnumName(k));
        EXPECT_NE(material, k);
        EXPECT_TRUE(anywhere.count(material)) << pf::EnumName(material);
        // The crafter makes the lowest kind of that material: this one.
        EXPECT_EQ(craftOf(material), k);
    }
    // Crafting makes the tools the chains ask for: the spear and the pot.
    EXPECT_TRUE(craftOf(d().ArrayItemCraft材料[at(EnumItem::Spear)]).has_value());
    EXPECT_TRUE(craftOf(d().ArrayItemCraft材料[at(EnumItem::Pot)]).has_value());
    for (const EnumTerrain t : membersOf<EnumTerrain>()) {
        const EnumItem tool = d().ArrayTerrainPeopleGet条件[at(t)];
        if (tool == EnumItem::Nothing || d().ArrayTerrainPeopleGet[at(t)] == EnumItem::Nothing) continue;
        EXPECT_TRUE(anywhere.count(tool)) << name(t) << " needs " << pf::EnumName(tool);
    }
}

// Hunting always needs the spear and gives meat: only the animal row sends
// gatherers hunting, with the spear, and no terrain row asks for the spear
// (the hunt would replace it).
TEST_F(GameData, HuntingNeedsTheSpearAndGivesMeat) {
    EXPECT_EQ(d().ArrayUnitPeopleGet条件[at(EnumUnit::Animal)], EnumItem::Spear);
    EXPECT_EQ(d().ArrayUnitPeopleGet[at(EnumUnit::Animal)], EnumItem::Meat);
    for (const EnumUnit u : {EnumUnit::Nothing, EnumUnit::Weather, EnumUnit::People}) {
        EXPECT_EQ(d().ArrayUnitPeopleGet条件[at(u)], EnumItem::Nothing) << pf::EnumName(u);
        EXPECT_EQ(d().ArrayUnitPeopleGet[at(u)], EnumItem::Nothing) << pf::EnumName(u);
    }
    EXPECT_EQ(huntRow(EnumItem::Spear), EnumUnit::Animal);
    for (const EnumTerrain t : membersOf<EnumTerrain>()) {
        EXPECT_NE(d().ArrayTerrainPeopleGet条件[at(t)], EnumItem::Spear) << name(t);
        EXPECT_NE(d().ArrayTerrainPeopleGet[at(t)], EnumItem::Meat) << name(t);
    }
    // Food is meat or a pot of wheat; the pot of wheat is gathered with a pot.
    bool wheat = false;
    for (const EnumTerrain t : membersOf<EnumTerrain>())
        if (d().ArrayTerrainPeopleGet[at(t)] == EnumItem::PotWheat) {
            wheat = true;
            EXPECT_EQ(d().ArrayTerrainPeopleGet条件[at(t)], EnumItem::Pot) << name(t);
        }
    EXPECT_TRUE(wheat);
}

TEST_F(GameData, AltitudeRangesFitTheAltitudesGenerationMakes) {
    for (const EnumTerrain t : membersOf<EnumTerrain>()) {
        if (t == EnumTerrain::Nothing) continue;
        SCOPED_TRACE(name(t));
        const int lo = d().ArrayTerrainAltitude下限[at(t)], hi = d().ArrayTerrainAltitude上限[at(t)];
        EXPECT_GE(lo, 1); // land is 1 and up
        EXPECT_LE(lo, hi);
        const EnumClimate c = d().ArrayTerrainClimate条件[at(t)];
        if (c == EnumClimate::Desert) {
            EXPECT_LE(lo, 2);
            EXPECT_LE(hi, 2); // a desert tile is at most 2
        }
        if (c == EnumClimate::Prairie || c == EnumClimate::Cold || c == EnumClimate::Ocean) {
            EXPECT_EQ(lo, 1);
        }
    }
    // Desert ground grows at altitude 1 only; its row says so.
    EXPECT_EQ(d().ArrayTerrainAltitude下限[at(EnumTerrain::Desert)], 1);
    EXPECT_EQ(d().ArrayTerrainAltitude上限[at(EnumTerrain::Desert)], 1);
    for (const EnumAnimal a : membersOf<EnumAnimal>()) {
        if (a == EnumAnimal::Nothing) continue;
        SCOPED_TRACE(pf::EnumName(a));
        EXPECT_EQ(d().ArrayAnimalAltitude下限[at(a)], 1); // most land is at altitude 1
        EXPECT_LE(d().ArrayAnimalAltitude下限[at(a)], d().ArrayAnimalAltitude上限[at(a)]);
    }
}

// Explorers raise an animal only on its appearance terrain (the first row
// naming it) within its altitudes: every animal's terrain must come to exist
// without the animal's own help, on some climate, at an altitude it lives at.
TEST_F(GameData, EveryAnimalCanArise) {
    std::set<EnumTerrain> appearances;
    for (const EnumAnimal a : membersOf<EnumAnimal>()) {
        if (a == EnumAnimal::Nothing) continue;
        SCOPED_TRACE(pf::EnumName(a));
        const EnumTerrain t = d().ArrayAnimalTerrain出現[at(a)];
        EXPECT_TRUE(appearances.insert(t).second) << "a later row naming " << name(t) << " never arises";
        EXPECT_NE(t, EnumTerrain::Nothing);
        EXPECT_NE(t, EnumTerrain::Village);
        EXPECT_NE(t, EnumTerrain::Desert) << "people cannot enter desert ground to raise it";
        bool arises = false;
        for (const EnumClimate c : kLand) {
            const Land land = landOf(c, true, a);
            for (const Spot& s : land.spots)
                arises |= s.first == t && animalRaisedOn(t, s.second) == a;
        }
        EXPECT_TRUE(arises) << name(t);
    }
}

// An animal that lands on bare ground makes its terrain there and lives on it.
TEST_F(GameData, AnimalsLiveOnTheTerrainTheyMake) {
    for (const EnumAnimal a : membersOf<EnumAnimal>()) {
        if (a == EnumAnimal::Nothing) continue;
        SCOPED_TRACE(pf::EnumName(a));
        const EnumTerrain made = d().ArrayAnimalTerrain変化[at(a)];
        ASSERT_NE(made, EnumTerrain::Nothing);
        EXPECT_NE(made, EnumTerrain::Village);
        EXPECT_NE(made, EnumTerrain::Desert);
        // It is made wherever the tile is not above the terrain's highest altitude.
        for (int alt = d().ArrayAnimalAltitude下限[at(a)]; alt <= d().ArrayAnimalAltitude上限[at(a)]; ++alt)
            if (alt <= d().ArrayTerrainAltitude上限[at(made)]) {
                EXPECT_TRUE(canLiveOn(a, made, alt)) << alt;
            }
        EXPECT_GE(d().ArrayTerrainAltitude上限[at(made)], d().ArrayAnimalAltitude下限[at(a)]);
    }
}

// Wind strengthens into rain at the coast (into a thunderstorm on a cold
// continent); rain never becomes a storm over the desert. A row keyed to a
// weather its climate never has would never happen.
TEST_F(GameData, WeatherRowsUseWeatherTheirClimateHas) {
    EXPECT_EQ(weathersOf(EnumClimate::Prairie),
              (std::set{EnumWeather::Wind, EnumWeather::Rain, EnumWeather::ThunderStorm}));
    EXPECT_EQ(weathersOf(EnumClimate::Cold), (std::set{EnumWeather::Wind, EnumWeather::ThunderStorm}));
    EXPECT_EQ(weathersOf(EnumClimate::Desert), (std::set{EnumWeather::Wind, EnumWeather::Rain}));
    for (const EnumTerrain t : membersOf<EnumTerrain>()) {
        const EnumWeather w = d().ArrayTerrainWeatherChange条件[at(t)];
        if (w == EnumWeather::Nothing) continue;
        SCOPED_TRACE(name(t));
        const EnumClimate c = d().ArrayTerrainClimate条件[at(t)];
        if (c == EnumClimate::Ocean) continue;
        EXPECT_TRUE(weathersOf(c).count(w)) << pf::EnumName(w) << " on " << pf::EnumName(c);
        // The source can be there: bare land, or a terrain of this climate or any climate.
        const EnumTerrain from = d().ArrayTerrainWeatherChange元[at(t)];
        EXPECT_TRUE(landOf(c, true).has(from)) << name(from);
    }
}

// Clearing is tried before transforming: a row whose weather also clears its
// source could never apply.
TEST_F(GameData, NoTransformationIsHiddenByClearing) {
    for (const EnumTerrain t : membersOf<EnumTerrain>()) {
        const EnumWeather w = d().ArrayTerrainWeatherChange条件[at(t)];
        if (w == EnumWeather::Nothing) continue;
        const EnumTerrain from = d().ArrayTerrainWeatherChange元[at(t)];
        EXPECT_NE(d().ArrayTerrainWeather初期化[at(from)], w) << name(t) << " from " << name(from);
        EXPECT_NE(from, t) << name(t);
    }
}

// Every climate's land fills by itself: wind on bare land makes terrain, and
// each kind of weather the climate has changes some terrain there.
TEST_F(GameData, TheLandFillsAndKeepsChanging) {
    for (const EnumClimate c : kLand) {
        SCOPED_TRACE(pf::EnumName(c));
        const std::optional<EnumTerrain> fromBare =
            weatherOn(EnumWeather::Wind, EnumTerrain::Nothing, EnumAnimal::Nothing, c, 1);
        ASSERT_TRUE(fromBare.has_value());
        EXPECT_NE(*fromBare, EnumTerrain::Nothing);
        const Land land = landOf(c, true);
        for (const EnumWeather w : weathersOf(c)) {
            bool acts = false;
            for (const Spot& s : land.spots) {
                const std::optional<EnumTerrain> t = weatherOn(w, s.first, EnumAnimal::Nothing, c, s.second);
                acts |= t.has_value() && *t != s.first;
            }
            EXPECT_TRUE(acts) << pf::EnumName(w);
        }
    }
    // Somewhere weather clears terrain back to bare land.
    int clearing = 0;
    for (const EnumTerrain t : membersOf<EnumTerrain>())
        clearing += d().ArrayTerrainWeather初期化[at(t)] != EnumWeather::Nothing;
    EXPECT_GE(clearing, 1);
}

// A village is neither made, cleared nor transformed by weather (weather
// damages it instead), and neither the demo filler nor an animal makes one.
TEST_F(GameData, VillagesComeOnlyFromFounding) {
    const size_t v = at(EnumTerrain::Village);
    EXPECT_EQ(d().ArrayTerrainWeatherChange条件[v], EnumWeather::Nothing);
    EXPECT_EQ(d().ArrayTerrainWeather初期化[v], EnumWeather::Nothing);
    EXPECT_EQ(d().ArrayTerrainClimate条件[v], EnumClimate::Nothing);
    EXPECT_EQ(d().ArrayTerrainPeopleGet[v], EnumItem::Nothing);
    EXPECT_FALSE(d().ArrayTerrainAnimalInhabit[v]);
    for (const EnumTerrain t : membersOf<EnumTerrain>())
        EXPECT_NE(d().ArrayTerrainWeatherChange元[at(t)], EnumTerrain::Village) << name(t);
    for (const EnumAnimal a : membersOf<EnumAnimal>()) {
        EXPECT_NE(d().ArrayAnimalTerrain出現[at(a)], EnumTerrain::Village);
        EXPECT_NE(d().ArrayAnimalTerrain変化[at(a)], EnumTerrain::Village);
    }
}

// People cannot enter desert ground: nobody is sent there, and the desert's
// rain clears or turns it into land people can use.
TEST_F(GameData, DesertGroundCanBeLivedAround) {
    const size_t desert = at(EnumTerrain::Desert);
    EXPECT_EQ(d().ArrayTerrainPeopleGet[desert], EnumItem::Nothing);
    EXPECT_EQ(d().ArrayTerrainClimate条件[desert], EnumClimate::Desert);
    const std::optional<EnumTerrain> rained =
        weatherOn(EnumWeather::Rain, EnumTerrain::Desert, EnumAnimal::Nothing, EnumClimate::Desert, 1);
    ASSERT_TRUE(rained.has_value());
    EXPECT_NE(*rained, EnumTerrain::Desert);
    // Nothing turns land back into desert ground: only a new world or a climate reset makes it.
    for (const EnumTerrain t : membersOf<EnumTerrain>()) {
        if (d().ArrayTerrainWeatherChange条件[at(t)] != EnumWeather::Nothing) {
            EXPECT_NE(t, EnumTerrain::Desert);
        }
    }
    // The desert's chains need no desert ground at all.
    const Land bare = landOf(EnumClimate::Desert, false);
    for (const EnumItem i : {EnumItem::Nothing, EnumItem::Pot})
        if (const std::optional<EnumTerrain> t = gatherRow(EnumClimate::Desert, i)) {
            EXPECT_TRUE(bare.has(*t));
        }
}

// No terrain is a dead end: wherever it can stand, the empty-handed gatherers
// of its climate take it, or a weather its climate has clears or changes it.
// (A terrain that only a tool could remove could fill a continent and leave no
// bare tile for clay, villages or new weather.)
TEST_F(GameData, NoTerrainIsADeadEnd) {
    for (const EnumClimate c : kLand) {
        SCOPED_TRACE(pf::EnumName(c));
        const std::optional<EnumTerrain> raw = gatherRow(c, EnumItem::Nothing);
        for (const Spot& s : landOf(c, true).spots) {
            if (s.first == EnumTerrain::Nothing || s.first == raw) continue;
            bool changes = false;
            for (const EnumWeather w : weathersOf(c)) {
                const std::optional<EnumTerrain> t = weatherOn(w, s.first, EnumAnimal::Nothing, c, s.second);
                changes |= t.has_value() && *t != s.first;
            }
            EXPECT_TRUE(changes) << name(s.first) << " at altitude " << s.second;
        }
    }
}

// The demo filler puts terrain whose climate column names the tile's climate
// exactly: every climate offers some at altitude 1, never a village.
TEST_F(GameData, DemoFillerFindsTerrainForEveryClimate) {
    for (const EnumClimate c : kLand) {
        SCOPED_TRACE(pf::EnumName(c));
        int candidates = 0;
        for (const EnumTerrain t : membersOf<EnumTerrain>())
            if (d().ArrayTerrainClimate条件[at(t)] == c && inTerrainRange(t, 1)) {
                ++candidates;
                EXPECT_NE(t, EnumTerrain::Village);
                EXPECT_NE(t, EnumTerrain::Nothing);
            }
        EXPECT_GE(candidates, 2);
    }
}

} // namespace
