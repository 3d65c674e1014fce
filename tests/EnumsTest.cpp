/*
 * Checks the name tables behind the game's enumerations: text to member, member to text, and the
 * number of members. Hand-written tables cover the edge cases, and a runtime name picks the
 * enumeration there through parseAs. A typed suite then runs the same two tests for each type in
 * AllEnums, comparing the library's answers with a list of names written out here. Adding,
 * renaming or reordering a member therefore means changing its name list, and also its count or
 * parse rows where those are affected.
 */
#include "core/Enums.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Parses `text` as a member of the enumeration called `enumName`; the member's
// value, or none. Lets one table hold cases of every enumeration.
std::optional<int> parseAs(std::string_view enumName, std::string_view text) {
    // Each EnumParse call returns an optional of a different enumeration type. This generic lambda
    // turns them all into std::optional<int>, so one return type serves every branch, and "no
    // member" stays distinct from value 0.
    auto value = [](auto parsed) -> std::optional<int> {
        if (!parsed) return std::nullopt;
        return static_cast<int>(*parsed);
    };
    // The enumeration is a template argument and must be known at compile time, so a runtime name
    // needs one branch per type.
    if (enumName == "EnumTerrain") return value(pf::EnumParse<EnumTerrain>(text));
    if (enumName == "EnumClimate") return value(pf::EnumParse<EnumClimate>(text));
    if (enumName == "EnumAnimal") return value(pf::EnumParse<EnumAnimal>(text));
    if (enumName == "EnumWeather") return value(pf::EnumParse<EnumWeather>(text));
    if (enumName == "EnumUnit") return value(pf::EnumParse<EnumUnit>(text));
    if (enumName == "EnumItem") return value(pf::EnumParse<EnumItem>(text));
    if (enumName == "EnumVillage") return value(pf::EnumParse<EnumVillage>(text));
    if (enumName == "EnumRole") return value(pf::EnumParse<EnumRole>(text));
    if (enumName == "EnumMove") return value(pf::EnumParse<EnumMove>(text));
    if (enumName == "EnumButton") return value(pf::EnumParse<EnumButton>(text));
    if (enumName == "EnumAction") return value(pf::EnumParse<EnumAction>(text));
    // Without this failure, a misspelt enumeration name in a row that expects no member would pass
    // unnoticed, since the fallback result is also none.
    ADD_FAILURE() << "unknown enumeration " << enumName;
    return std::nullopt;
}

// One row of the parse table. enumName must match a string tested in parseAs exactly, and text is
// handed to the parser untrimmed.
struct ParseCase {
    const char* enumName;
    const char* text;
    std::optional<int> expected; // none: names no member
};

TEST(Enums, EdgeCasesOfParseAndIsDefined) {
    const ParseCase cases[] = {
        // The button that places the first person is spelt PutPeple; any other spelling is no mode.
        {"EnumButton", "PutPeple", 4},
        {"EnumButton", "PutPeople", std::nullopt},
        {"EnumButton", "putPeple", std::nullopt},
        {"EnumButton", "PutPeple ", std::nullopt},
        // A log item is LogItem; Log is the terrain.
        {"EnumItem", "LogItem", 8},
        {"EnumItem", "Log", std::nullopt},
        {"EnumTerrain", "Log", 11},
        {"EnumTerrain", "LogItem", std::nullopt},
        {"EnumItem", "StoneItem", 1},
        {"EnumItem", "Stone", std::nullopt},
        {"EnumTerrain", "Stone", 1},
        // Exact and case-sensitive.
        {"EnumUnit", "people", std::nullopt},
        {"EnumUnit", "PEOPLE", std::nullopt},
        {"EnumUnit", "People", 3},
        {"EnumUnit", " People", std::nullopt},
        {"EnumUnit", "", std::nullopt},
        {"EnumUnit", "3", std::nullopt},
        // Cold and Desert name a climate and a terrain kind alike.
        {"EnumClimate", "Cold", 3},
        {"EnumTerrain", "Cold", 6},
        {"EnumClimate", "Desert", 4},
        {"EnumTerrain", "Desert", 5},
        // Prairie and Ocean are climates, not terrain kinds.
        {"EnumClimate", "Prairie", 2},
        {"EnumTerrain", "Prairie", std::nullopt},
        {"EnumTerrain", "Ocean", std::nullopt},
        // A village is a terrain kind, not a village kind.
        {"EnumTerrain", "Village", 12},
        {"EnumVillage", "Village", std::nullopt},
        {"EnumVillage", "LogHouse", 3},
        // Unit kinds and terrain kinds are told apart by name.
        {"EnumUnit", "Animal", 1},
        {"EnumTerrain", "Animal", std::nullopt},
        {"EnumUnit", "Grass", std::nullopt},
        // Nothing is a member of every enumeration, value 0.
        {"EnumAction", "Nothing", 0},
        {"EnumAction", "ItemGetFromPeople", 1},
        {"EnumWeather", "ThunderStorm", 3},
        {"EnumWeather", "Thunderstorm", std::nullopt},
        {"EnumMove", "Left", 4},
    };
    for (const ParseCase& c : cases) {
        // The quotes make an empty text or a leading or trailing space visible in a failure
        // message.
        SCOPED_TRACE(std::string(c.enumName) + " \"" + c.text + "\"");
        // Compares two optionals: none equals only none, so a failed parse cannot pass for
        // Nothing, whose value is 0.
        EXPECT_EQ(parseAs(c.enumName, c.text), c.expected);
    }

    // Is-defined agrees with parse.
    EXPECT_TRUE(pf::EnumIsDefined<EnumClimate>("Cold"));
    EXPECT_TRUE(pf::EnumIsDefined<EnumTerrain>("Cold"));
    // The same text can be defined in one enumeration and not in another: Prairie is climate 2 but
    // no terrain, so the template argument matters as much as the name.
    EXPECT_FALSE(pf::EnumIsDefined<EnumTerrain>("Prairie"));
    EXPECT_TRUE(pf::EnumIsDefined<EnumTerrain>("Village"));
    EXPECT_FALSE(pf::EnumIsDefined<EnumVillage>("Village"));
    EXPECT_FALSE(pf::EnumIsDefined<EnumUnit>("people"));
    EXPECT_TRUE(pf::EnumIsDefined<EnumButton>("PutPeple"));

    // The names of the members that the edge cases are about.
    EXPECT_EQ(pf::EnumName(EnumButton::PutPeple), "PutPeple");
    EXPECT_EQ(pf::EnumName(EnumItem::LogItem), "LogItem");
    EXPECT_EQ(pf::EnumName(EnumTerrain::Log), "Log");
    EXPECT_EQ(pf::EnumName(EnumUnit::People), "People");
    // Equal names do not mean equal values: Cold is 3 as a climate and 6 as a terrain. A name
    // identifies a member only together with its enumeration.
    EXPECT_EQ(pf::EnumName(EnumClimate::Cold), pf::EnumName(EnumTerrain::Cold));
    EXPECT_EQ(pf::EnumName(EnumClimate::Desert), pf::EnumName(EnumTerrain::Desert));
}

// Counts include Nothing, so the highest value is the count less one: 13 terrains run from 0 to
// 12.
TEST(Enums, MemberCounts) {
    struct CountCase {
        const char* enumName;
        int count;
        int expected;
    };
    const CountCase cases[] = {
        {"EnumTerrain", pf::EnumCount<EnumTerrain>(), 13}, {"EnumClimate", pf::EnumCount<EnumClimate>(), 5},
        {"EnumAnimal", pf::EnumCount<EnumAnimal>(), 6},    {"EnumWeather", pf::EnumCount<EnumWeather>(), 4},
        {"EnumUnit", pf::EnumCount<EnumUnit>(), 4},        {"EnumItem", pf::EnumCount<EnumItem>(), 9},
        {"EnumVillage", pf::EnumCount<EnumVillage>(), 4},  {"EnumRole", pf::EnumCount<EnumRole>(), 5},
        {"EnumMove", pf::EnumCount<EnumMove>(), 5},        {"EnumButton", pf::EnumCount<EnumButton>(), 24},
        {"EnumAction", pf::EnumCount<EnumAction>(), 2},
    };
    for (const CountCase& c : cases)
        EXPECT_EQ(c.count, c.expected) << c.enumName;
    // The random role of a demo person is drawn from 1 to count − 2: Management to Craft.
    EXPECT_EQ(pf::EnumCount<EnumRole>() - 2, static_cast<int>(EnumRole::Craft));
}

// Terrain values run from 0 to 12, so 13 and -1 are the nearest values outside at either end. Both
// must give an empty name.
TEST(Enums, OutOfRangeValueHasNoName) {
    EXPECT_EQ(pf::EnumName(static_cast<EnumTerrain>(13)), "");
    EXPECT_EQ(pf::EnumName(static_cast<EnumTerrain>(-1)), "");
}

// Every enumeration: the names in value order exactly as the game uses them,
// Nothing first, and name and value convert both ways for every member.
template <class E> class EnumRoundTrip : public ::testing::Test {};

// Declared without a general definition, so a type added to AllEnums without its own
// specialization breaks the build instead of running against an empty list.
template <class E> std::string expectedNames();
template <> std::string expectedNames<EnumTerrain>() {
    // A word's position is its expected value, counted from 0: Stone is 1 and Village, the
    // thirteenth word, is 12.
    return "Nothing Stone Grass Tree TreeDead Desert Cold Oasis ClayLayer Wheat Forest Log Village";
}
template <> std::string expectedNames<EnumClimate>() {
    return "Nothing Ocean Prairie Cold Desert";
}
template <> std::string expectedNames<EnumAnimal>() {
    return "Nothing Bison Camel Bear Deer Mammoth";
}
template <> std::string expectedNames<EnumWeather>() {
    return "Nothing Wind Rain ThunderStorm";
}
template <> std::string expectedNames<EnumUnit>() {
    return "Nothing Animal Weather People";
}
template <> std::string expectedNames<EnumItem>() {
    return "Nothing StoneItem Spear Wood Meat Clay Pot PotWheat LogItem";
}
template <> std::string expectedNames<EnumVillage>() {
    return "Nothing Bonfire ClayHouse LogHouse";
}
template <> std::string expectedNames<EnumRole>() {
    return "Nothing Management Gathering Craft Outcast";
}
template <> std::string expectedNames<EnumMove>() {
    return "Nothing Up Down Right Left";
}
template <> std::string expectedNames<EnumButton>() {
    // Adjacent literals are joined as they stand, so each piece but the last must end in a space.
    // Without the one after PeopleRoleChange, that name and ButtonSystemOn would merge, leaving 23
    // words instead of 24.
    return "Nothing PutVillage PutWeather PutAnimal PutPeple WeatherRotation AnimalChase PeopleRoleChange "
           "ButtonSystemOn ButtonSystemOff ButtonSpecialOn ButtonSpecialOff ButtonCollectPeople "
           "ButtonResetClimate ButtonAltitude ButtonReward ButtonSave ButtonNewGame Lock Impossible "
           "ShowReward "
           "NewGameDoubleCheck NewGame Save";
}
template <> std::string expectedNames<EnumAction>() {
    return "Nothing ItemGetFromPeople";
}

using AllEnums = ::testing::Types<EnumTerrain, EnumClimate, EnumAnimal, EnumWeather, EnumUnit, EnumItem,
                                  EnumVillage, EnumRole, EnumMove, EnumButton, EnumAction>;

// GoogleTest calls GetName for each type in the list to label its tests. The index argument is
// ignored, so the label shows the enumeration's name instead of a number.
class EnumTypeNames {
public:
    template <class E> static std::string GetName(int) { return std::string(EnumTypeName<E>()); }
};

TYPED_TEST_SUITE(EnumRoundTrip, AllEnums, EnumTypeNames);

TYPED_TEST(EnumRoundTrip, NamesInValueOrder) {
    using E = TypeParam;
    // Splits the list on whitespace, so the words land in the vector at the index equal to their
    // value.
    std::istringstream words(expectedNames<E>());
    std::vector<std::string> expected;
    for (std::string word; words >> word;)
        expected.push_back(word);
    // Must be a fatal check: with more members than words, the loop below would read past the end
    // of the vector.
    ASSERT_EQ(pf::EnumCount<E>(), static_cast<int>(expected.size()));
    for (int i = 0; i < pf::EnumCount<E>(); ++i)
        EXPECT_EQ(pf::EnumName(static_cast<E>(i)), expected[static_cast<size_t>(i)]) << "value " << i;
    EXPECT_EQ(pf::EnumName(E::Nothing), "Nothing");
    EXPECT_EQ(static_cast<int>(E::Nothing), 0);
    // The extra parentheses keep the macro from taking the comma between the template arguments as
    // a separator of its own.
    EXPECT_TRUE((std::is_same_v<std::underlying_type_t<E>, int32_t>));
}

TYPED_TEST(EnumRoundTrip, NameAndValueBothWays) {
    using E = TypeParam;
    // Holds views, not copies, so the text behind each name has to stay valid until the loop ends.
    std::set<std::string_view> seen;
    for (int i = 0; i < pf::EnumCount<E>(); ++i) {
        const E member = static_cast<E>(i);
        const std::string_view name = pf::EnumName(member);
        // An empty name is also what a value out of range gives, so a gap in the values shows up
        // here.
        EXPECT_FALSE(name.empty()) << "value " << i;
        // insert reports false when the name is already present. Two members sharing a name could
        // not both parse back to their own value.
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
        const std::optional<E> parsed = pf::EnumParse<E>(name);
        // Fatal because the next line dereferences the optional. It ends the test for this
        // enumeration only, and the other types still run.
        ASSERT_TRUE(parsed.has_value()) << name;
        EXPECT_EQ(*parsed, member) << name;
        EXPECT_TRUE(pf::EnumIsDefined<E>(name)) << name;
    }
}

} // namespace
