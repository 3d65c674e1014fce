/*
 * Checks the text form in which arrays are kept in the settings store, the way back from it, and
 * the refusal of bad input. Numbers are stored as Base64 of a type byte followed by four bytes per
 * element. Texts have a Base64 header of type byte and lengths, then a bar, then the joined
 * characters. The base fixture gathers error log lines, so each test can check what was reported
 * as well as what was returned; the damaged cases put their text straight into the store.
 */
#include "persistence/PrefsArray.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

class PrefsArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Log::SetSink([this](pf::Log::Level level, std::string_view line) {
            // Only errors are kept, so lines of other levels cannot upset the counts.
            if (level == pf::Log::Level::Error) errors.emplace_back(line);
        });
    }
    // The sink captures this fixture, which is destroyed after each test. Left in place, it would
    // write later log lines into a dead vector.
    void TearDown() override { pf::Log::SetSink(nullptr); }

    pf::SettingsStore store;
    std::vector<std::string> errors;
};

TEST_F(PrefsArrayTest, WritesTheStoredForms) {
    PrefsArray::SetIntArray(store, "ints", {1, 2});
    PrefsArray::SetIntArray(store, "none", {});
    EXPECT_TRUE(PrefsArray::SetStringArray(store, "names", {"Nothing", "Stone"}));
    PrefsArray::SetFloatArray(store, "growth", {1.5f});
    PrefsArray::SetIntArray(store, "negative", {-1});
    // One type byte and two four-byte integers make nine bytes, which is twelve Base64 characters
    // without padding. The empty array below keeps just its type byte.
    EXPECT_EQ(store.GetString("ints"), "AQEAAAACAAAA");
    EXPECT_EQ(store.GetString("none"), "AQ==");
    // The header holds the type and the lengths 7 and 5, which is how the reader can split
    // "NothingStone" with no separator.
    EXPECT_EQ(store.GetString("names"), "AwcF|NothingStone");
    // 1.5f is 0x3FC00000, least significant byte first after the type byte 0.
    EXPECT_EQ(store.GetString("growth"), "AAAAwD8=");
    EXPECT_EQ(store.GetString("negative"), "Af////8=");
}

TEST_F(PrefsArrayTest, ReadsBackWhatItWrote) {
    // The two limits and the negative number exercise all four bytes and the sign.
    const std::vector<int> ints = {0, -7, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                                   42};
    // Exact comparison is right even for 1.0e-7f, because the bytes of the float are stored and
    // not a decimal text.
    const std::vector<float> floats = {0.0f, -0.25f, 2.0f, 1.0e-7f};
    // Lengths count UTF-16 units: a character beyond the basic plane counts twice.
    const std::vector<std::string> texts = {"", "海", "Stone", "a|b", "😀x", std::string(255, 'z')};
    PrefsArray::SetIntArray(store, "i", ints);
    PrefsArray::SetFloatArray(store, "f", floats);
    ASSERT_TRUE(PrefsArray::SetStringArray(store, "s", texts));
    EXPECT_EQ(PrefsArray::GetIntArray(store, "i"), ints);
    EXPECT_EQ(PrefsArray::GetFloatArray(store, "f"), floats);
    EXPECT_EQ(PrefsArray::GetStringArray(store, "s"), texts);
    // A key that was never set reads as empty without an error, unlike a damaged value.
    EXPECT_TRUE(PrefsArray::GetIntArray(store, "absent").empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsArrayTest, RefusesTooLongATextAndKeepsTheOldValue) {
    ASSERT_TRUE(PrefsArray::SetStringArray(store, "ENUMROLE", {"Craft"}));
    // 256 is one more than a length byte can hold. The valid "Craft" in front must not be stored
    // either: the array is written whole or not at all.
    EXPECT_FALSE(PrefsArray::SetStringArray(store, "ENUMROLE", {"Craft", std::string(256, 'x')}));
    EXPECT_EQ(PrefsArray::GetStringArray(store, "ENUMROLE"), std::vector<std::string>{"Craft"});
    // An assertion, because errors[0] below must exist.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Strings cannot be longer than 255 characters when setting ENUMROLE");
}

TEST_F(PrefsArrayTest, RefusesTextThatIsNotUtf8AndKeepsTheOldValue) {
    ASSERT_TRUE(PrefsArray::SetStringArray(store, "ENUMROLE", {"Craft"}));
    // The byte 0xFF never occurs in UTF-8. Here the bad text comes first and the good one second.
    EXPECT_FALSE(PrefsArray::SetStringArray(store, "ENUMROLE", {"\xff", "Craft"}));
    EXPECT_EQ(PrefsArray::GetStringArray(store, "ENUMROLE"), std::vector<std::string>{"Craft"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Strings must be UTF-8 text when setting ENUMROLE");
}

struct DamagedCase {
    // Becomes part of the test's name, for which GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    const char* stored;
    // Chooses the getter that reads the stored text, which need not match the type it was written
    // as.
    enum Kind { Ints, Floats, Texts } kind;
    const char* diagnostic; // after the key, or before it when it ends in a space
};

class DamagedArrayTest : public PrefsArrayTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedArrayTest, ReadsAsEmptyWithOneDiagnostic) {
    const DamagedCase& c = GetParam();
    const std::string key = "KEY";
    store.SetString(key, c.stored);
    // Starts away from zero, so the zero expected below has to come from a getter.
    size_t count = 99;
    switch (c.kind) {
    case DamagedCase::Ints:
        count = PrefsArray::GetIntArray(store, key).size();
        break;
    case DamagedCase::Floats:
        count = PrefsArray::GetFloatArray(store, key).size();
        break;
    case DamagedCase::Texts:
        count = PrefsArray::GetStringArray(store, key).size();
        break;
    }
    EXPECT_EQ(count, 0u);
    const std::string diagnostic = c.diagnostic;
    // The trailing space decides the order: "Corrupt preference file for " gives "Corrupt
    // preference file for KEY", while " is not a Float array" gives "KEY is not a Float array".
    // The diagnostic must not be empty, since back() needs a character.
    const std::string expected = diagnostic.back() == ' ' ? diagnostic + key : key + diagnostic;
    // Comparing the whole vector also rules out a second message.
    EXPECT_EQ(errors, std::vector<std::string>{expected});
}

// Two cases by the numbers: OneByteTooMany holds six bytes, a type byte, one whole integer and one
// byte left over. ElementsCutShort promises 7 + 5 = 12 characters and supplies 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedArrayTest,
    ::testing::Values(
        DamagedCase{"OneByteTooMany", "AQEAAAAC", DamagedCase::Ints, "Corrupt preference file for "},
        DamagedCase{"IntsReadAsFloats", "AQEAAAACAAAA", DamagedCase::Floats, " is not a Float array"},
        DamagedCase{"FloatsReadAsInts", "AAAAwD8=", DamagedCase::Ints, " is not a Int32 array"},
        DamagedCase{"NotBase64", "AQ*AAAAC", DamagedCase::Ints, "Corrupt preference file for "},
        DamagedCase{"EmptyText", "", DamagedCase::Ints, "Corrupt preference file for "},
        DamagedCase{"NoBar", "AwcFNothingStone", DamagedCase::Texts, "Corrupt preference file for "},
        DamagedCase{"BarTooEarly", "Aw|x", DamagedCase::Texts, "Corrupt preference file for "},
        DamagedCase{"HeaderNotBase64", "Aw*F|NothingStone", DamagedCase::Texts,
                    "Corrupt preference file for "},
        DamagedCase{"NotATextHeader", "AQcF|NothingStone", DamagedCase::Texts, " is not a string array"},
        DamagedCase{"ElementsCutShort", "AwcF|NothingSto", DamagedCase::Texts,
                    "Corrupt preference file for "},
        // "😀" is two UTF-16 units; a header asking for one splits it.
        DamagedCase{"SplitsACharacter", "AwE=|😀", DamagedCase::Texts, "Corrupt preference file for "}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

} // namespace
